#pragma once
// A fireball that leaps out of a gap and falls back, again and again, once the activation zone
// has reached it. The leap runs on a clock that counts down while it rises and back up while it
// falls; every fall ends exactly where the leap began, so frame-time rounding never adds up.
#include "engine/core/Math.h"
#include "game/items/BasicItem.h"

namespace eng {
class SpriteRenderer;
}

namespace lumbro {

class FireUpDown final : public BasicBox {
 public:
  FireUpDown() : BasicBox(eng::kHookUpdate) {}
  bool IsMovingUp = true;
  /// The leap clock, seconds: MaxTime down to 0 while rising, back to MaxTime while falling.
  float TimeMove = 1.f;
  /// Scale of the leap speed (the height grows with it linearly).
  float Speed = 3.f;
  /// Length of the clock (the height grows with its cube).
  float MaxTime = 1.f;
  /// The fireball's sprite, flipped upside down while it falls; scene setting.
  eng::SpriteRenderer* Render = nullptr;
  /// The fireball that moves; scene setting.
  eng::Transform* FireUpDownTransform = nullptr;
  /// World position of the fireball when it was placed; every leap starts there.
  eng::Vec2 StartPosition;

  /// Height of a leap above its start, in units: Speed × 4.9 × MaxTime³ / 12.
  float LeapHeight() const;
  const char* MissingPart() const override;

  /// Takes the start position where the builder put it.
  void InitBox() override;
  /// Every copy taken from the pool is asleep, with its fireball at rest and the right way up.
  void OnEnable() override;
  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  void Rest();
  eng::Vec3 m_restLocal;  // the fireball's place in the template
};

}  // namespace lumbro
