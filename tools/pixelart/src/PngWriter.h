#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace pixelart {

// Encodes RGBA8 PNGs with nothing in them but IHDR, one IDAT and IEND: no time stamps, no
// text chunks, filter 0 on every row and a fixed deflate level, so equal pixels always give
// equal bytes and regenerating the art never dirties the git tree.
class PngWriter final {
 public:
  static std::vector<std::uint8_t> Encode(const Canvas& canvas);
};

}  // namespace pixelart
