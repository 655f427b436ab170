#pragma once
// A text in the element's rect: lines split at '\n', each aligned on its own, with an optional
// outline.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Font;

class UIText final : public Component {
 public:
  enum class HAlign { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };

  UIText() : Component(kHookNone) {}

  const Font* font = nullptr;  ///< not owned; nothing is drawn without one
  std::string text;
  float fontSize = 32;  ///< line height, reference px
  Color color = Color::White();
  /// A rim of this colour round every glyph, outlineWidth reference px wide (0: none), so a
  /// light text reads over any picture behind it.
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;
  HAlign horizontal = HAlign::Center;
  VAlign vertical = VAlign::Middle;
  bool raycastTarget = false;  ///< captions do not take taps; their button does
};

}  // namespace eng
