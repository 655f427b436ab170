#pragma once
// The leaping fish: thrown out of the bottom of the level by a fish spawner, it flies as its
// light body is thrown. Nothing wakes it and the fall-out zone leaves it alone; it goes back to
// the pool once it has dropped below the level again. A hero standing on ground can stomp it.
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class Monster8 final : public MonsterBase {
 public:
  Monster8() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  static constexpr float kGravityScale = 0.5f;

  /// The base reset, then its light weight.
  void OnEnable() override;
  /// Its own removal: falling, and below the fall-out zone.
  void Update() override;
  /// Neither the activation zone nor the fall-out zone concerns it.
  void OnTriggerEnter2D(eng::Collider2D& /*other*/) override {}
};

}  // namespace lumbro
