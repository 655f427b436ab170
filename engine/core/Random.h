#pragma once
// Seeded random numbers: the same seed gives the same game, frame for frame.
#include <cstdint>

namespace eng {

class Random final {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t Next();
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value01();

 private:
  uint64_t m_state[2] = {};
};

}  // namespace eng
