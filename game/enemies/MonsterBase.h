#pragma once
// The base every monster extends: the state all of them share (alive, awake, direction, facing,
// probe radius, body), waking by the activation zone, and the two ways of dying. The hero's
// probes only read NotForceToPlayer and CanAttack and call the two kills.
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace eng {
class SpriteAnimation;
class SpriteRenderer;
}  // namespace eng

namespace lumbro {

class MonsterBase : public eng::Component {
 public:
  MonsterBase() : eng::Component(eng::kHookUpdate) {}

  eng::Transform* TransformMonster = nullptr;
  /// A stomp kills this monster without bouncing the hero off it.
  bool NotForceToPlayer = false;
  bool IsLive = true;
  /// Walking speed, units per second.
  float Speed = 2.f;
  /// Touching it from the side hurts the hero (off while it is dying or harmless).
  bool CanAttack = true;
  /// What the last side probe of the walk found.
  eng::RaycastHit2D Hit;
  eng::Rigidbody2D* RigidMonster = nullptr;

  // Scene settings of the template (the builder sets them before the first activation).
  eng::SpriteAnimation* MonsterAnimator = nullptr;
  eng::SpriteRenderer* _render = nullptr;
  eng::Collider2D* _collider = nullptr;

  /// Stomped from above.
  virtual void KillMonsterMode1();
  /// Knocked out (by the star hero, fire, a bumped box or a rolling shell).
  virtual void KillMonsterMode2();
  /// Back into the pool; only the stomp's delayed call uses it.
  void RemoveMonster();
  /// Wakes the monster: what the activation zone ahead of the camera does when it reaches it.
  void WakeUp();

  bool IsAwake() const { return IsActive; }
  bool MovingLeft() const { return IsMoveLeft; }
  float ProbeRadius() const { return Radius; }

  /// The creation-time setup: own transform and body, the probe radius. A kind with its own
  /// creation step runs this inside it.
  void Awake() override;
  /// The activation reset: every copy taken from the pool starts fresh from here.
  void OnEnable() override;
  void Start() override {}
  void Update() override {}
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& /*other*/) override {}
  /// Deactivation cancels a pending removal; a kind with its own step runs this inside it.
  void OnDisable() override;

 protected:
  bool IsActive = false;
  bool IsFacingRight = false;
  bool IsMoveLeft = true;
  float Radius = 0;

  /// A kind whose Update does nothing until the zone wakes it says so: it then stays off the
  /// scene's update lists until WakeUp.
  virtual bool WaitsForWake() const { return false; }
  /// The 30 points and their text at the monster, shared by both deaths.
  void AwardScore();
  /// Leaves the level: back into the pool. A kind that is part of another object, or a scene
  /// object of its own, leaves its own way.
  virtual void Recycle();

 private:
  eng::Co FallOut();
};

}  // namespace lumbro
