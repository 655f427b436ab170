#pragma once
// The boss of the tile-coded levels: one object kept in the scene, switched on by the level
// builder. While the hero is within kReach it hops without end, turns to face him when he
// crosses its x, patrols between walls and every 3 s throws a straight shot or a burst of three
// lobbed ones. Stomps do nothing to it (IsLive stays false); touching it hurts; two knock-outs
// (fire, the star hero, a box bumped from below) finish it for 3000 points.
#include <string>

#include "game/enemies/MonsterBase.h"

namespace lumbro {

class BossScripts final : public MonsterBase {
 public:
  BossScripts();
  ~BossScripts() override;
  static BossScripts* Instance;

  /// The hero must be nearer than this (units) for the boss to move or attack at all.
  static constexpr float kReach = 10.f;
  /// Seconds between attacks, and before the first one.
  static constexpr float kAttackEvery = 3.f;
  static constexpr float kFirstAttack = 0.01f;
  /// Seconds between the shots of a burst.
  static constexpr float kBurstGap = 0.1f;

  // Scene settings: the sprite (facing right, flipped while the hero is to its left) and the
  // templates of the two shots.
  eng::SpriteRenderer* Render = nullptr;
  /// What the last ground probe found (the base's Hit keeps the side probe).
  eng::RaycastHit2D Hit;
  std::string Bullet1 = "BossBullet1";
  std::string Bullet2 = "BossBullet2";
  /// +1 while rising, -1 while falling.
  int Sign = 1;
  /// The hop clock at take-off; its square is the vertical speed.
  int MaxTime = 3;
  /// Patrol speed, units per second.
  float MoveSpeed = 1;
  /// Knock-outs it still takes.
  int Mau = 2;
  float _time = 0;

  /// Switches the boss on where it is (the builder then places it) and starts the attacks.
  void Init();
  /// One attack, if the hero is near: a straight shot or a burst, at even odds.
  void Attack();
  void Attack1();
  void Attack2();
  /// Stops the attacks (no caller in the game).
  void MonsterDie();

  /// The sprite is flipped: the hero was last seen on its left, where its shots go.
  bool FacesLeft() const { return _isFacingRight; }

  /// The activation reset: only the knock-outs are counted afresh; Init does the rest.
  void OnEnable() override;
  void Update() override;
  void KillMonsterMode2() override;
  /// Neither the activation zone nor the fall-out zone concerns it.
  void OnTriggerEnter2D(eng::Collider2D& /*other*/) override {}

 private:
  bool HeroNear() const;
  void Hop(float dt);
  void FaceHero();
  void TakeOffFromGround();
  void MoveMonster(float dt);
  void InitBullet2();
  eng::Co InitBullet2s();

  eng::Vec3 _bossPosition;
  bool _isFacingRight = true;
};

}  // namespace lumbro
