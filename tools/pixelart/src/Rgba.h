#pragma once

#include <cstdint>

namespace pixelart {

// One RGBA8 pixel. Alpha 0 means "nothing painted here".
struct Rgba final {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  bool operator==(const Rgba&) const = default;
  bool IsClear() const { return a == 0; }
};

}  // namespace pixelart
