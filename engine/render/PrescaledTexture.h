#pragma once
// A texture scaled once to a size in pixels, cut into blocks that are clear, opaque or mixed, so
// a picture drawn at the same size every frame (a background layer on SDL's software renderer)
// costs one-to-one copies of what shows: clear blocks are skipped, opaque ones copied without
// blending, and only the mixed ones blended.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Graphics;

class PrescaledTexture final {
 public:
  /// Side of a block, in pixels of the scaled picture.
  static constexpr int kBlock = 32;
  /// Larger pictures are not kept (16 MB each): the caller draws the source scaled instead.
  static constexpr int64_t kMaxPixels = int64_t(1) << 22;

  PrescaledTexture() = default;
  PrescaledTexture(const PrescaledTexture&) = delete;
  PrescaledTexture& operator=(const PrescaledTexture&) = delete;

  /// Holds `source` scaled to w x h pixels (nearest texel), made now unless it already does.
  /// False when that size is empty, too big to keep, or SDL cannot scale.
  bool Prepare(const Texture& source, int w, int h);
  /// Draws the rectangle src of the scaled picture one to one, its top-left at pixel (x, y).
  void Draw(Graphics& g, const RectI& src, int x, int y, Color tint) const;
  /// Frees the picture (the next Prepare makes it again).
  void Release();

 private:
  enum class Fill : uint8_t { Clear, Opaque, Mixed };
  struct Run {
    int x0, x1;  // pixels [x0, x1) of the band
    bool opaque;
  };
  void Classify();

  const Texture* m_source = nullptr;
  int m_sourceWidth = 0, m_sourceHeight = 0;
  std::unique_ptr<Texture> m_picture;
  std::vector<Run> m_runs;            // the bands' runs of equal blocks, left to right, clear runs left out
  std::vector<uint32_t> m_bandStart;  // band b (rows from b * kBlock) has runs [m_bandStart[b], m_bandStart[b + 1])
};

}  // namespace eng
