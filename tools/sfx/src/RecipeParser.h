#pragma once
// Reads the .sfx text format (see docs/SOUND.md). Throws RecipeError naming the line at fault.
#include <string>
#include <string_view>

#include "Recipe.h"

namespace sfx {

class RecipeParser final {
 public:
  /// name is the clip name (the file name without extension); it prefixes every message.
  static Recipe Parse(std::string_view text, const std::string& name);
};

}  // namespace sfx
