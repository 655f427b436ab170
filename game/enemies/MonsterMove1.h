#pragma once
// The walking model the walkers share: straight ahead at Speed, turning where the side probe
// meets a wall, a solid box or a monster limit; the body's gravity does the falling, so a
// walker walks off ledges.
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class MonsterMove1 : public MonsterBase {
 public:
  MonsterMove1() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  /// The walk starts when the zone wakes the walker (a kicked shell rolls before that too).
  bool WaitsForWake() const override { return true; }
  /// One step of the walk; facing is the sprite whose flip shows the direction.
  void Walk(eng::SpriteRenderer* facing);
};

}  // namespace lumbro
