#pragma once
// The spiny walker: it cannot be stomped; landing on it hurts the hero.
#include "game/enemies/MonsterMove1.h"

namespace lumbro {

class Monster3 final : public MonsterMove1 {
 public:
  Monster3() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  void Start() override;
  void Update() override;
  void KillMonsterMode1() override;
};

}  // namespace lumbro
