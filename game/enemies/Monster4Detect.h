#pragma once
// The pipe plant's hit zone: the collider on the plant's body that hurts the hero, that his fire
// and a star hero knock out (which takes the whole plant away, without score) and that he can
// stomp like any monster. It keeps the state its template gave it instead of the base reset.
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class Monster4;

class Monster4Detect final : public MonsterBase {
 public:
  /// The plant this zone belongs to (scene setting).
  Monster4* Monster = nullptr;

  /// No base reset: the zone only comes back alive, harmful and hittable as its template made
  /// it, after a stomp in the plant's last life.
  void OnEnable() override;
  /// The kill effect at the zone, and the plant leaves at once; no score.
  void KillMonsterMode2() override;
  /// The activation zone wakes it (its clip plays); the fall-out zone does not concern it, as
  /// its plant never falls.
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 protected:
  /// Whatever removes the zone removes its plant.
  void Recycle() override;
};

}  // namespace lumbro
