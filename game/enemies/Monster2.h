#pragma once
// The shell walker: a stomp curls it up (harmless, still), the next stomp kicks the shell away
// from the hero, and a rolling shell knocks out every monster it runs into.
#include <vector>

#include "game/enemies/MonsterMove1.h"

namespace lumbro {

class Monster2 final : public MonsterMove1 {
 public:
  Monster2() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  /// The visible shell; it spins while rolling, so the facing flip is its sprite's.
  eng::Transform* Child = nullptr;

  bool IsRolling() const { return _isRotate; }
  bool IsCurled() const { return _stand; }

  void OnEnable() override;
  void Update() override;
  void KillMonsterMode1() override;

 private:
  bool _isRotate = false;
  bool _stand = false;
  std::vector<eng::Collider2D*> m_found;  // reused by the rolling probe
};

}  // namespace lumbro
