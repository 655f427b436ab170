#pragma once
// Renders a recipe to 16-bit samples at kSampleRate. The same recipe gives the same samples
// every time: noise comes from a seeded generator of our own, never from the clock.
#include <cstdint>
#include <vector>

#include "Recipe.h"

namespace sfx {

class Synth final {
 public:
  /// Throws RecipeError when the recipe cannot be laid out (a loop whose tracks disagree on
  /// length, a voice that ends past a fixed length). clipped, if given, gets the number of
  /// samples that had to be clamped to full scale (a hint to lower the gain).
  static std::vector<int16_t> Render(const Recipe& recipe, int* clipped = nullptr);
};

}  // namespace sfx
