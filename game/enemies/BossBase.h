#pragma once
// The walking boss: patrols between walls once the activation zone reaches it, takes a stomp at
// most once a second, and when its hit points run out it dies and the level is won 3 s later.
// Touching its body always hurts the hero (his contact rules for the "Boss" tag).
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace eng {
class SpriteAnimation;
class SpriteRenderer;
}  // namespace eng

namespace lumbro {

class BossBase : public eng::Component {
 public:
  BossBase() : eng::Component(eng::kHookUpdate) {}

  // Scene settings of the template.
  /// Plays "Move", "Hit" (while it cannot be hurt) and "Die".
  eng::SpriteAnimation* BossAnimator = nullptr;
  /// What patrols; the boss's own transform when left null.
  eng::Transform* BossTransform = nullptr;
  /// The drawing faces left; flipped while the boss walks right.
  eng::SpriteRenderer* Render = nullptr;
  /// The body; its width sets the wall probe, and it is switched off on death.
  eng::Collider2D* BossCollider = nullptr;
  /// Stomps it takes, counted afresh at every activation.
  int Hp = 5;
  /// Patrol speed, units per second.
  int MoveSpeed = 0;

  /// A stomp counts now (off for a second after each).
  bool CanBeAttack = true;
  /// Awake: it patrols only once the activation zone has reached it.
  bool Active = false;

  /// Stomped from above: false while it cannot be hurt, so the hero does not bounce.
  virtual bool AttackBoss();
  /// The builders' common set-up hook; nothing to do for a boss.
  virtual void InitBox() {}

  int HpLeft() const { return _hp; }
  bool MovingLeft() const { return _isMoveLeft; }

  void Awake() override;
  /// The activation reset of a copy taken from the pool.
  void OnEnable() override;
  void Start() override {}
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  eng::Co ReactiveCanBeAttack();
  eng::Co ShowWin();

  int _hp = 0;
  bool _isMoveLeft = true;
  eng::RaycastHit2D _hit;
  float _radius = 0;
};

}  // namespace lumbro
