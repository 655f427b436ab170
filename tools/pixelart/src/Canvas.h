#pragma once

#include "Rgba.h"

#include <vector>

namespace pixelart {

// A plain RGBA8 raster, row-major, origin top-left.
class Canvas final {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgba Get(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Rgba colour) { pixels_[Index(x, y)] = colour; }

  // Every art pixel becomes a factor x factor block: the art is drawn small and shipped big.
  Canvas Scaled(int factor) const;

  bool operator==(const Canvas&) const = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

}  // namespace pixelart
