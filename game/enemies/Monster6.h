#pragma once
// The bobbing flyer: weightless while it lives, it flies up and down by kReach about the place
// the builder put it (SetPosition), at Speed. A stomp gives it its weight back: it turns over
// and drops out of the level.
#include "engine/core/Math.h"
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class Monster6 final : public MonsterBase {
 public:
  Monster6() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  /// Units above and below its place where it turns.
  static constexpr float kReach = 1.f;

  eng::Rigidbody2D* MonsterRigidbody = nullptr;  ///< its body (scene setting)

  /// Takes the turning points from where it is now; the builder calls it after placing it.
  void SetPosition();
  eng::Vec3 TopPosition() const { return _topPosition; }
  eng::Vec3 BottomPosition() const { return _bottomPosition; }
  bool IsMovingUp() const { return _isMovingUp; }

  /// The base reset, then weightless.
  void OnEnable() override;
  void Start() override {}
  void Update() override;
  /// Falls, turned over, and is knocked out (30 points).
  void KillMonsterMode1() override;

 private:
  eng::Vec3 _topPosition;
  eng::Vec3 _bottomPosition;
  bool _isMovingUp = true;
};

}  // namespace lumbro
