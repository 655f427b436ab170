#include "game/enemies/BossScripts.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossBullet1.h"
#include "game/enemies/BossBullet2.h"
#include "game/hero/PlayerController.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"
#include "game/misc/ItemInfors.h"
#include "game/play/ManagerController.h"
#include "game/ui/SoundController.h"

namespace lumbro {

BossScripts* BossScripts::Instance = nullptr;

namespace {
constexpr const char* kAttack = "Attack";
// The side probe's distance from the boss's centre line, and its height above the feet.
constexpr float kSideProbe = 0.28f;
constexpr float kProbeHeight = 0.1f;
constexpr float kGroundProbe = 0.01f;
// Shots leave from its mouth, this far above its feet.
constexpr float kShotHeight = 0.5f;
}  // namespace

BossScripts::BossScripts() {
  Speed = 2.f;
  IsMoveLeft = true;
  // Stomps (which need IsLive) do nothing to it and the hero bounces off its head; its body hurts.
  IsLive = false;
  CanAttack = true;
  Instance = this;
}

BossScripts::~BossScripts() {
  if (Instance == this) Instance = nullptr;
}

void BossScripts::OnEnable() {
  Mau = 2;
  if (MonsterAnimator) MonsterAnimator->Play("Move");
}

void BossScripts::Init() {
  gameObject().SetActive(true);
  CancelInvoke(kAttack);
  StopAllCoroutines();
  Sign = 1;
  _isFacingRight = true;
  _time = static_cast<float>(MaxTime);
  if (Render) Render->flipX = true;
  InvokeRepeating(kAttack, kFirstAttack, kAttackEvery, [this] { Attack(); });
}

bool BossScripts::HeroNear() const {
  const PlayerController* hero = PlayerController::Instance;
  if (!hero || !hero->PlayerTransform) return false;
  const eng::Vec2 d = hero->PlayerTransform->Position().xy() - TransformMonster->Position().xy();
  return d.x * d.x + d.y * d.y < kReach * kReach;
}

void BossScripts::Update() {
  if (!HeroNear()) return;
  const float dt = scene().time().deltaTime;
  Hop(dt);
  FaceHero();
  TakeOffFromGround();
  MoveMonster(dt);
}

void BossScripts::Hop(float dt) {
  _bossPosition = {0, _time * _time * dt * static_cast<float>(Sign), 0};
  if (Sign == 1 && _time <= 0) Sign = -1;
  const eng::Vec3 at = TransformMonster->Position();
  const GameMap* map = GameMap::Instance;
  if (_bossPosition.y < 0 && map) {
    // Come down onto the ground, not into it: sunk in, the side probe would take the floor for
    // a wall and turn the boss at random on landing.
    const eng::RaycastHit2D floor = eng::Physics2D::Raycast(at.xy(), {0, -1}, -_bossPosition.y, map->GroundMask);
    if (floor) _bossPosition.y = -floor.distance;
  }
  TransformMonster->SetPosition(at + _bossPosition);
  _time -= dt * Speed;
}

void BossScripts::FaceHero() {
  const float heroX = PlayerController::Instance->PlayerTransform->Position().x;
  const float x = TransformMonster->Position().x;
  if (_isFacingRight && x < heroX) {
    _isFacingRight = false;
    if (Render) Render->flipX = false;
  } else if (!_isFacingRight && x > heroX) {
    _isFacingRight = true;
    if (Render) Render->flipX = true;
  }
}

void BossScripts::TakeOffFromGround() {
  const GameMap* map = GameMap::Instance;
  Hit = eng::Physics2D::Raycast(TransformMonster->Position().xy(), {0, -1}, kGroundProbe, map ? map->GroundMask : 0);
  if (!Hit) return;
  Sign = 1;
  _time = static_cast<float>(MaxTime);
}

void BossScripts::MoveMonster(float dt) {
  const float d = IsMoveLeft ? -1.f : 1.f;
  const eng::Vec3 at = TransformMonster->Position();
  const GameMap* map = GameMap::Instance;
  eng::RaycastHit2D& side = MonsterBase::Hit;
  side = eng::Physics2D::Raycast({at.x + d * kSideProbe, at.y + kProbeHeight}, {d, 0}, 0,
                                 map ? map->MonsterGroundMask : 0);
  // A trigger on the box layer (a hidden box) is no wall.
  if (side && (side.collider->gameObject().Layer() != Layers::Box || !side.collider->IsTrigger())) {
    IsMoveLeft = !IsMoveLeft;
    return;
  }
  TransformMonster->SetPosition(at + eng::Vec3{d, 0, 0} * (dt * MoveSpeed));
}

void BossScripts::Attack() {
  if (!HeroNear()) return;
  if (scene().random().Range(0, 2) == 1)
    Attack2();
  else
    Attack1();
}

void BossScripts::Attack1() {
  GameMap* map = GameMap::Instance;
  const eng::Vec3 from = TransformMonster->Position() + eng::Vec3{0, kShotHeight, 0};
  eng::GameObject& shot = eng::ObjectPool::In(scene()).Spawn(Bullet1, map ? map->GameMapTransform : nullptr, from);
  if (auto* bullet = shot.GetComponent<BossBullet1>())
    bullet->Direct = Render && Render->flipX ? eng::Vec3{-1, 0, 0} : eng::Vec3{1, 0, 0};
}

void BossScripts::Attack2() { StartCoroutine(InitBullet2s(), "InitBullet2s"); }

eng::Co BossScripts::InitBullet2s() {
  InitBullet2();
  co_await eng::WaitForSeconds(kBurstGap);
  InitBullet2();
  co_await eng::WaitForSeconds(kBurstGap);
  InitBullet2();
}

void BossScripts::InitBullet2() {
  GameMap* map = GameMap::Instance;
  const eng::Vec3 from = TransformMonster->Position() + eng::Vec3{0, kShotHeight, 0};
  eng::GameObject& shot = eng::ObjectPool::In(scene()).Spawn(Bullet2, map ? map->GameMapTransform : nullptr, from);
  // Each shot takes the side the boss faces as it is thrown, so a burst can split.
  if (auto* bullet = shot.GetComponent<BossBullet2>()) bullet->Init(from.x, from.y, Render && Render->flipX);
}

void BossScripts::KillMonsterMode2() {
  // A hit in the same frame as the last one (a fire ball and the star together) pays nothing more.
  if (Mau <= 0) return;
  Mau -= 1;
  PlaySfx(&SoundController::BossHit);
  if (Mau >= 1) return;
  const eng::Vec3 at = TransformMonster->Position();
  gameObject().SetActive(false);
  if (auto* mc = ManagerController::Instance) mc->AddScore(ItemInfors::BossScore);
  if (auto* effects = EffectSpawner::Instance)
    effects->CreateScoreText(at.x, at.y, std::to_string(ItemInfors::BossScore));
}

void BossScripts::MonsterDie() {
  CancelInvoke(kAttack);
  StopAllCoroutines();
}

}  // namespace lumbro
