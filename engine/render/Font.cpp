/*
 * Turns a TTF file into one atlas picture with a table of 256 glyph cells, and reads UTF-8 text as
 * indexes into that table. Load renders and places the glyphs first, makes the atlas once the
 * total height is known, copies them in, then fills gaps with the question mark. Measuring only
 * sums advances from the finished table.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kPadding = 1;  // keeps scaled glyphs from sampling their neighbours

// Leaves out the control codes 0 to 31 and 127 to 159, whose slots stay empty with a zero advance.
bool Printable(int c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

struct Rendered {
  SDL_Surface* surface = nullptr;
  int x = 0, y = 0;
};
}  // namespace

unsigned char Font::NextChar(std::string_view text, size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  if (b < 0x80) return b;
  // Also checks the end of the text, so a sequence cut short is never read past it.
  auto continuation = [&](size_t k) { return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
  if ((b & 0xE0) == 0xC0 && continuation(i)) {
    // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which is é; C4 80 gives 256, the first value
    // past the table.
    const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    return cp < 256 ? static_cast<unsigned char>(cp) : '?';
  }
  if ((b & 0xF0) == 0xE0 && continuation(i) && continuation(i + 1)) {
    const unsigned cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    i += 2;
    // Typographic quotes and dashes, as text pasted from a word processor has them, draw as
    // their plain forms: the atlas holds Latin-1 only.
    switch (cp) {
      case 0x2018:
      case 0x2019:
      case 0x201A: return '\'';
      case 0x201C:
      case 0x201D:
      case 0x201E: return '"';
      case 0x2013:
      case 0x2014: return '-';
      default: return '?';
    }
  }
  // Skips the continuation bytes that belong to this lead byte, so a four-byte emoji shows one
  // question mark, not four. A stray byte skips nothing more, but i has already moved past it, so
  // callers' loops end.
  int extra = (b & 0xF0) == 0xE0 ? 2 : ((b & 0xF8) == 0xF0 ? 3 : 0);
  while (extra-- > 0 && continuation(i)) ++i;
  return '?';
}

std::unique_ptr<Font> Font::Load(const std::string& ttfPath, int pixelSize) {
  if (pixelSize <= 0 || pixelSize > 512) {
    Log::Error("font " + ttfPath + ": pixel size must be 1 to 512, got " + std::to_string(pixelSize));
    return nullptr;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("font ") + ttfPath + ": cannot start SDL_ttf: " + TTF_GetError());
    return nullptr;
  }
  TTF_Font* ttf = TTF_OpenFont(ttfPath.c_str(), pixelSize);
  if (!ttf) {
    Log::Error("font " + ttfPath + ": cannot open: " + TTF_GetError());
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->m_pixelSize = pixelSize;
  font->m_lineHeight = TTF_FontHeight(ttf);

  // Render every glyph once and shelf-pack them into rows.
  Rendered rendered[256];
  // x and y are the next free cell; rowHeight is the tallest glyph in the current row.
  int x = 0, y = 0, rowHeight = 0;
  const SDL_Color white{255, 255, 255, 255};
  for (int c = 0; c < 256; ++c) {
    if (!Printable(c) || !TTF_GlyphIsProvided(ttf, static_cast<Uint16>(c))) continue;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics(ttf, static_cast<Uint16>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
    Glyph& g = font->m_glyphs[c];
    g.advance = advance;
    g.offsetX = std::min(0, minX);
    SDL_Surface* s = TTF_RenderGlyph_Blended(ttf, static_cast<Uint16>(c), white);
    if (!s) continue;  // blank glyphs (space) have an advance and nothing to draw
    // At x = 1000 a glyph 30 wide needs 1031 pixels, over 1024, so it starts a new row below the
    // tallest glyph of this one.
    if (x + s->w + kPadding > kAtlasWidth) {
      x = 0;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    rendered[c] = {s, x, y};
    g.rect = {x, y, s->w, s->h};
    x += s->w + kPadding;
    rowHeight = std::max(rowHeight, s->h);
  }
  // The rendered surfaces hold their own pixels, so the font can close before they are copied.
  TTF_CloseFont(ttf);

  // y + rowHeight takes in the last, unfinished row; the minimum of 1 covers a font that drew no
  // glyph.
  SDL_Surface* atlas =
      SDL_CreateRGBSurfaceWithFormat(0, kAtlasWidth, std::max(1, y + rowHeight), 32, SDL_PIXELFORMAT_RGBA32);
  if (!atlas) {
    Log::Error("font " + ttfPath + ": cannot make the glyph atlas: " + SDL_GetError());
    for (auto& r : rendered)
      if (r.surface) SDL_FreeSurface(r.surface);
    return nullptr;
  }
  SDL_FillRect(atlas, nullptr, 0);
  for (auto& r : rendered) {
    if (!r.surface) continue;
    SDL_SetSurfaceBlendMode(r.surface, SDL_BLENDMODE_NONE);  // copy the coverage into alpha as is
    SDL_Rect dst{r.x, r.y, r.surface->w, r.surface->h};
    SDL_BlitSurface(r.surface, nullptr, atlas, &dst);
    SDL_FreeSurface(r.surface);
  }
  font->m_atlas = std::make_unique<Texture>(atlas, ttfPath);

  // Anything the font lacks draws as its question mark.
  const Glyph fallback = font->m_glyphs[static_cast<unsigned char>('?')];
  // A zero advance marks a slot the font did not fill. The copy shares the question mark's atlas
  // cell, and the space is left out so that it never becomes a visible mark.
  for (int c = 0; c < 256; ++c)
    if (Printable(c) && c != ' ' && font->m_glyphs[c].advance == 0) font->m_glyphs[c] = fallback;
  return font;
}

Font::~Font() = default;

float Font::MeasureWidth(std::string_view text, float height) const {
  if (m_lineHeight <= 0) return 0;
  int advance = 0;
  for (size_t i = 0; i < text.size();) advance += m_glyphs[NextChar(text, i)].advance;
  // Advances are in pixels at the loaded size: a sum of 120 with line height 48, asked for at
  // height 24, gives 60.
  return static_cast<float>(advance) * height / static_cast<float>(m_lineHeight);
}

}  // namespace eng
