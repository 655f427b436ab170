#pragma once
// The one step every path-following level object takes each frame.
#include "engine/core/Math.h"

namespace lumbro {

/// From current towards target by at most maxDelta, never past it: a step that would reach or
/// pass the target lands exactly on it, so the caller can test for arrival with ==.
inline eng::Vec3 MoveTowards(eng::Vec3 current, eng::Vec3 target, float maxDelta) {
  const eng::Vec3 d = target - current;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (distance <= maxDelta || distance == 0.f) return target;
  return current + d * (maxDelta / distance);
}

}  // namespace lumbro
