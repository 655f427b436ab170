#pragma once
// Base of the moving platforms: carries the hero while his body collider is inside the
// platform's trigger area, by making him a child of the platform so he moves with it.
//
// Variant A (here, kept by the zigzag platform): on entering he is parented, then told he hit a
// bar (PlayerController::PlayerHitBar, which only stops a hero who has not taken a step yet).
// Variant B (the horizontal and vertical platforms, through EnterStopped): his running speed is
// set to 0, then he is parented. Leaving the area lets him go in both.
#include <cstdint>

#include "engine/core/Component.h"

namespace lumbro {

class platformbase : public eng::Component {
 public:
  explicit platformbase(uint8_t hooks = eng::kHookUpdate) : Component(hooks) {}

  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;
  /// A platform that goes back to its pool (the level is cleared) with the hero aboard puts him
  /// down first, so he is not switched off with it.
  void OnDisable() override;

 protected:
  /// The collider is the hero's active body collider (PlayerController::ColliderTransform's).
  static bool IsHeroCollider(const eng::Collider2D& other);
  /// Variant B's entry: the hero's speed to 0, then aboard.
  void EnterStopped(eng::Collider2D& other);
  void TakeHero();
  /// Lets the hero go, unless he is aboard another platform by now.
  void DropHero();
};

}  // namespace lumbro
