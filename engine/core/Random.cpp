/*
 * Expands one seed into two state words and draws integers and floats from that single stream, so
 * call order affects results.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  // Each call advances seed, so the words differ and cannot both be zero, a state Next would never
  // leave.
  m_state[0] = SplitMix(seed);
  m_state[1] = SplitMix(seed);
}

uint64_t Random::Next() {  // xorshift128+
  uint64_t s1 = m_state[0];
  const uint64_t s0 = m_state[1];
  m_state[0] = s0;
  s1 ^= s1 << 23;
  m_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return m_state[1] + s0;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Also prevents a modulo by zero, and consumes no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return minInclusive + static_cast<int>(Next() % span);
}

// 24 bits fit a float exactly, so the result stays below 1.
float Random::Value01() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value01();
}

}  // namespace eng
