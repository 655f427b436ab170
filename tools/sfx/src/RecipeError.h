#pragma once
// A recipe that cannot be read or rendered; the message names the file, the line and the fault.
#include <stdexcept>
#include <string>

namespace sfx {

class RecipeError final : public std::runtime_error {
 public:
  explicit RecipeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sfx
