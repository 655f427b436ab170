#pragma once
// One thing the canvas draws, in drawing order: what Canvas::Draw hands to Graphics.
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class Font;
class GameObject;
struct Sprite;

struct UIDrawItem {
  enum class Kind { Box, Sprite, Text };
  Kind kind = Kind::Box;
  const GameObject* source = nullptr;  ///< the object that drew it
  Vec2 pos;                            ///< window pixels, top-left corner
  Vec2 size;                           ///< window pixels; for text, size.y is the line height
  Color color;                         ///< group alpha already applied
  const Sprite* sprite = nullptr;      ///< Sprite items
  bool flipX = false, flipY = false;   ///< Sprite items mirrored by a negative scale
  const Font* font = nullptr;          ///< Text items
  std::string_view text;               ///< Text items: one line, pointing into the UIText
};

}  // namespace eng
