#pragma once
// A TTF font rasterised once into a glyph atlas (printable ASCII and Latin-1). Text is UTF-8;
// characters beyond Latin-1 show as '?'.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace eng {

class Font final {
 public:
  /// Null (and a logged error) when the file cannot be read.
  static std::unique_ptr<Font> Load(const std::string& ttfPath, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  /// Width in pixels of the text at the given line height.
  float MeasureWidth(std::string_view text, float height) const;
  int PixelSize() const { return m_pixelSize; }

  /// rect: the glyph's cell in the atlas, one line high; offsetX: cell's left edge from the pen.
  struct Glyph {
    RectI rect;
    int advance = 0;
    int offsetX = 0;
  };
  const Glyph& GlyphFor(unsigned char c) const { return m_glyphs[c]; }
  const Texture& Atlas() const { return *m_atlas; }
  int LineHeight() const { return m_lineHeight; }

  /// Next Latin-1 character of UTF-8 text at index i (advanced past it): typographic quotes and
  /// dashes give their plain forms, anything else beyond Latin-1 '?'.
  static unsigned char NextChar(std::string_view text, size_t& i);

 private:
  Font() = default;
  std::unique_ptr<Texture> m_atlas;
  Glyph m_glyphs[256];
  int m_pixelSize = 0;
  int m_lineHeight = 0;
};

}  // namespace eng
