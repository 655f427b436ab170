/*
 * Checks and allocates the raster, and enlarges it by whole factors.
 */
#include "Canvas.h"

#include "ArtError.h"

namespace pixelart {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  // Scaled passes through here too, so 5000 pixels at factor 4 is refused.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    throw ArtError("canvas size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range (1..16384)");
  }
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba{});
}

Canvas Canvas::Scaled(int factor) const {
  if (factor == 1) {
    return *this;
  }
  Canvas out(width_ * factor, height_ * factor);
  for (int y = 0; y < out.height_; ++y) {
    for (int x = 0; x < out.width_; ++x) {
      // Integer division repeats pixels: at factor 3, x of 3, 4 and 5 all read column 1.
      out.Set(x, y, Get(x / factor, y / factor));
    }
  }
  return out;
}

}  // namespace pixelart
