#pragma once
// The hopper: walks like the others but springs up again each time its feet touch ground.
#include "game/enemies/MonsterMove1.h"

namespace lumbro {

class Monster7 final : public MonsterMove1 {
 public:
  Monster7() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  /// Where the hop probe starts (at its feet).
  eng::Transform* MonsterTransform = nullptr;

  void Start() override {}
  void OnEnable() override;
  void Update() override;
  void KillMonsterMode1() override;
  void KillMonsterMode2() override;
};

}  // namespace lumbro
