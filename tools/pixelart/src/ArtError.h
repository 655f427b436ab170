#pragma once

#include "SourceLocation.h"

#include <stdexcept>
#include <string>

namespace pixelart {

// Every problem with the art sources ends up as one of these; main() prints it and exits non-zero.
class ArtError final : public std::runtime_error {
 public:
  explicit ArtError(const std::string& message) : std::runtime_error(message) {}
  ArtError(const SourceLocation& where, const std::string& message)
      : std::runtime_error(where.ToString() + ": " + message) {}
};

}  // namespace pixelart
