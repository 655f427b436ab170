#pragma once
// The plain walker: squashed flat by a stomp.
#include "game/enemies/MonsterMove1.h"

namespace lumbro {

class Monster1 final : public MonsterMove1 {
 public:
  Monster1() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  void Start() override;
  void Update() override;
  void KillMonsterMode1() override;
};

}  // namespace lumbro
