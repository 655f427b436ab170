#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixelart {

// A file the art sources produce, with its path relative to the assets folder.
struct OutputFile final {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

}  // namespace pixelart
