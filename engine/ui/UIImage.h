#pragma once
// A picture or a plain coloured box filling the element's rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

struct Sprite;

class UIImage final : public Component {
 public:
  UIImage() : Component(kHookNone) {}

  const Sprite* sprite = nullptr;  ///< not owned; null draws a box of the colour
  Color color = Color::White();    ///< the tint of the sprite, or the box's colour
  bool preserveAspect = false;     ///< fit the sprite inside the rect at its own aspect, centred
  bool raycastTarget = true;       ///< takes taps, so it covers what lies beneath
};

}  // namespace eng
