#pragma once
// Text in world space, drawn with a font's glyph atlas. The object's position is the vertical
// middle of the text block and, by alignment, its left edge, centre or right edge. Lines break
// at '\n'. Rotation is not applied. SetText allocates only when the text outgrows its capacity.
#include <string>
#include <string_view>

#include "engine/render/Renderer2D.h"

namespace eng {

class Font;

class TextMesh final : public Renderer2D {
 public:
  enum class Align { Left, Center, Right };
  const Font* font = nullptr;
  float characterSize = 0.3f;  // line height in world units (times the object's scale)
  Align align = Align::Center;
  void SetText(std::string_view text);
  const std::string& Text() const { return m_text; }
  void WorldBounds(Vec2& min, Vec2& max) const override;
  void Draw(Graphics& g, const RenderView& view) const override;

 private:
  /// World line height and number of lines; false if there is nothing to draw.
  bool Layout(float& lineHeight, int& lines) const;
  float LineLeft(std::string_view line, float lineHeight) const;

  std::string m_text;
};

}  // namespace eng
