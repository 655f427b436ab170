#pragma once
// The bouncing walker: driven through its own body rather than its transform, it springs up
// whenever its feet touch ground and turns where a short ray ahead meets a wall. No builder
// number places it; it is a template for designers' template sets.
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class Monster5 final : public MonsterBase {
 public:
  Monster5() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  static constexpr float kBounce = 3.5f;    ///< vertical speed of a bounce
  static constexpr float kWallRay = 0.4f;   ///< how far ahead it looks for a wall
  static constexpr float kWalkSpeed = 2.f;  ///< horizontal speed, units per second

  eng::Rigidbody2D* MonsterRigidbody = nullptr;  ///< its body (scene setting)
  eng::Transform* MonsterTransform = nullptr;    ///< where its probes start: its feet (scene setting)
  eng::Vec3 Direct{-1, 0, 0};                    ///< walking direction; x is -1 or +1

  /// The base reset, then every copy starts as the template: gravity 1, walking the template's
  /// way, its sprite (drawn facing left) turned to match.
  void OnEnable() override;
  /// First run: remembers the template's direction.
  void Start() override;
  void Update() override;
  /// Turned upside down and knocked out: a stomped bouncer is always thrown off.
  void KillMonsterMode1() override;

 private:
  float m_startDirection = 0;  // x of the template's Direct; 0 until it first runs
};

}  // namespace lumbro
