/*
 * Moves a value towards a target as a damped spring; e approximates exp(-k), so k = 1 gives about
 * 0.368.
 */
#include "engine/core/Math.h"

namespace eng {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  // Keeps omega finite when smoothTime is 0 or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float k = omega * dt;
  const float e = 1.f / (1.f + k + 0.48f * k * k + 0.235f * k * k * k);
  const Vec3 d = current - target;
  const Vec3 m = (velocity + d * omega) * dt;
  velocity = (velocity - m * omega) * e;
  Vec3 next = target + (d + m) * e;
  const Vec3 toTarget = target - current, past = next - target;
  // Positive when next lies beyond the target.
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0.f) {
    next = target;
    velocity = {};
  }
  return next;
}

}  // namespace eng
