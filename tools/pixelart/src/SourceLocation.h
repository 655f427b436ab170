#pragma once

#include <string>

namespace pixelart {

// Where something was written, so every error can point a person at the line to fix.
struct SourceLocation final {
  std::string file;
  int line = 0;

  std::string ToString() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

}  // namespace pixelart
