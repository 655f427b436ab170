/*
 * Prepare scales a texture to a pixel size and Classify records, band by band, which stretches of
 * it need copying; Draw then copies those stretches, clipped to a rectangle. Draw shows nothing
 * until a Prepare has succeeded. The picture and its run tables belong together: Release empties
 * them all, and Prepare refills them.
 */
#include "engine/render/PrescaledTexture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Graphics.h"

namespace eng {

bool PrescaledTexture::Prepare(const Texture& source, int w, int h) {
  // The source is known by address and size, so pixels changed in place go unnoticed until
  // Release.
  if (m_picture && m_source == &source && m_sourceWidth == source.Width() && m_sourceHeight == source.Height() &&
      m_picture->Width() == w && m_picture->Height() == h)
    return true;
  Release();
  // Widened before multiplying so large sizes cannot overflow; 2048 x 2048 is exactly the limit
  // and still passes.
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels || !source.Surface()) return false;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!scaled) return false;
  // Nearest texel, as the renderer scales: the picture looks as it did drawn scaled.
  if (SDL_SoftStretch(source.Surface(), nullptr, scaled, nullptr) != 0) {
    SDL_FreeSurface(scaled);
    return false;
  }
  m_picture = std::make_unique<Texture>(scaled, source.Name() + " (scaled)");
  m_source = &source;
  m_sourceWidth = source.Width();
  m_sourceHeight = source.Height();
  Classify();
  return true;
}

void PrescaledTexture::Release() {
  m_picture.reset();
  m_source = nullptr;
  m_runs.clear();
  m_bandStart.clear();
}

// Appends to m_runs, so it relies on Prepare having called Release first.
void PrescaledTexture::Classify() {
  const SDL_Surface* s = m_picture->Surface();
  const int w = m_picture->Width(), h = m_picture->Height();
  const int bands = (h + kBlock - 1) / kBlock, columns = (w + kBlock - 1) / kBlock;
  std::vector<Fill> fills(static_cast<size_t>(columns));
  // The leading 0 gives one entry more than there are bands, so band b ends at entry b + 1, the
  // last one included.
  m_bandStart.assign(1, 0);
  for (int b = 0; b < bands; ++b) {
    std::fill(fills.begin(), fills.end(), Fill::Clear);
    std::vector<bool> seenClear(static_cast<size_t>(columns)), seenOpaque(static_cast<size_t>(columns));
    for (int y = b * kBlock; y < std::min(h, (b + 1) * kBlock); ++y) {
      const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        const Uint8 a = row[4 * x + 3];  // RGBA32: alpha is the fourth byte
        const auto c = static_cast<size_t>(x / kBlock);
        if (a == 0)
          seenClear[c] = true;
        else if (a == 255)
          seenOpaque[c] = true;
        else
          fills[c] = Fill::Mixed;
      }
    }
    // A block holding both clear and opaque pixels has to be blended, as one copy mode serves the
    // whole block.
    for (size_t c = 0; c < fills.size(); ++c)
      if (fills[c] != Fill::Mixed) fills[c] = seenClear[c] ? (seenOpaque[c] ? Fill::Mixed : Fill::Clear) : Fill::Opaque;
    // In a picture 70 wide, opaque blocks 0 and 1 join as [0, 64); block 2 ends at 70, not 96.
    for (int c = 0; c < columns;) {
      const Fill f = fills[static_cast<size_t>(c)];
      int e = c + 1;
      while (e < columns && fills[static_cast<size_t>(e)] == f) ++e;
      if (f != Fill::Clear) m_runs.push_back({c * kBlock, std::min(w, e * kBlock), f == Fill::Opaque});
      c = e;
    }
    m_bandStart.push_back(static_cast<uint32_t>(m_runs.size()));
  }
}

void PrescaledTexture::Draw(Graphics& g, const RectI& src, int x, int y, Color tint) const {
  if (!m_picture || src.w <= 0 || src.h <= 0) return;
  // Clipping moves the first pixel copied and the target follows: with src.x = -5 and x = 10,
  // column 0 lands at 15.
  const int x0 = std::max(0, src.x), x1 = std::min(m_picture->Width(), src.x + src.w);
  const int y0 = std::max(0, src.y), y1 = std::min(m_picture->Height(), src.y + src.h);
  if (x0 >= x1 || y0 >= y1) return;
  for (int b = y0 / kBlock; b * kBlock < y1; ++b) {
    const int r0 = std::max(y0, b * kBlock), r1 = std::min(y1, (b + 1) * kBlock);
    for (uint32_t i = m_bandStart[static_cast<size_t>(b)]; i < m_bandStart[static_cast<size_t>(b) + 1]; ++i) {
      const Run& run = m_runs[i];
      const int c0 = std::max(x0, run.x0), c1 = std::min(x1, run.x1);
      if (c0 >= c1) continue;
      g.CopyPixels(*m_picture, {c0, r0, c1 - c0, r1 - r0}, x + c0 - src.x, y + r0 - src.y, run.opaque, tint);
    }
  }
}

}  // namespace eng
