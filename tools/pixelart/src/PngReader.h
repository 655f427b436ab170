#pragma once

#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace pixelart {

// Reads back 8-bit RGBA, non-interlaced PNGs (what PngWriter makes, with any row filter).
// The up-to-date check uses it to tell "the pixels changed" from "only the compressed bytes
// changed", which points at a different zlib rather than at stale art.
class PngReader final {
 public:
  static Canvas Decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace pixelart
