#pragma once
// A platform that drops away: 0.1 s after the hero lands on it from above it falls 3 units in
// 1 s, speeding up, and goes back to its pool. Bumping it from below or the side does nothing.
#include "engine/core/Component.h"

namespace lumbro {

class platform_gravity final : public eng::Component {
 public:
  platform_gravity() : Component(eng::kHookNone) {}

  bool IsActive = false;  ///< triggered: about to fall, or falling

  /// World position of the map point.
  void Init(float x, float y);
  void OnEnable() override;
  void OnCollisionEnter2D(const eng::Collision2D& collision) override;
  void Fall();

  static constexpr float FallDelay = 0.1f;    ///< seconds from landing to falling
  static constexpr float FallDistance = 3.f;  ///< units
  static constexpr float FallTime = 1.f;      ///< seconds
};

}  // namespace lumbro
