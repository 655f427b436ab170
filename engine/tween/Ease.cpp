#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace eng {
namespace {
// The usual overshoot of the Back curves (about 10 %).
constexpr float kBack = 1.70158f;
constexpr float kBackCubic = kBack + 1.f;

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  t = Clamp01(t);
  // The ends are exact for every curve: a tween's last frame sets its end value itself,
  // but loops and yoyos pass through the ends too.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = 1.f - t;
      return 1.f - 4.f * u * u * u;
    }
    case Ease::OutBack: {
      const float u = t - 1.f;
      return 1.f + kBackCubic * u * u * u + kBack * u * u;
    }
    case Ease::InBack: return kBackCubic * t * t * t - kBack * t * t;
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.f - std::cos(t * kPi));
  }
  return t;
}

}  // namespace eng
