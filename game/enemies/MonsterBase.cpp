#include "game/enemies/MonsterBase.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"
#include "game/misc/ItemInfors.h"
#include "game/play/ManagerController.h"
#include "game/ui/SoundController.h"

namespace lumbro {

namespace {
constexpr const char* kRemoveMonster = "RemoveMonster";
constexpr const char* kFallOut = "FallOut";

void PlaySound(const eng::AudioClip* SoundController::*clip) {
  if (auto* s = SoundController::Instance) s->PlayerSound(s->*clip);
}
}  // namespace

void MonsterBase::Awake() {
  TransformMonster = &transform();
  RigidMonster = gameObject().GetComponent<eng::Rigidbody2D>();
  // Just outside the monster's own collider, so the side probe never finds the monster itself.
  if (_collider) Radius = _collider->GetBounds().size.x * 0.5f + 0.01f;
}

void MonsterBase::OnEnable() {
  if (RigidMonster) RigidMonster->SetFixedRotation(true);
  TransformMonster->SetLocalRotation(0);
  if (MonsterAnimator) MonsterAnimator->SetEnabled(false);
  IsActive = false;
  CanAttack = true;
  TransformMonster->SetLocalScale({1, 1, 0});
  IsLive = true;
  IsMoveLeft = true;
  if (_render) {
    _render->flipX = true;
    _render->flipY = false;
  }
  if (_collider) _collider->SetEnabled(true);
  IsFacingRight = false;
  if (RigidMonster) {
    RigidMonster->SetGravityScale(2);
    RigidMonster->SetVelocity({0, 0});
  }
  if (WaitsForWake()) SetUpdatesPaused(true);
}

void MonsterBase::OnDisable() {
  // A copy reused after recycling must not be removed by the last life's stale call.
  CancelInvoke(kRemoveMonster);
}

void MonsterBase::WakeUp() {
  if (!IsActive && MonsterAnimator) {
    MonsterAnimator->SetEnabled(true);
    MonsterAnimator->Play("Move");
  }
  IsActive = true;
  SetUpdatesPaused(false);
}

void MonsterBase::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active))
    WakeUp();
  else if (other.gameObject().CompareTag(Tags::Bottom))
    Recycle();
}

void MonsterBase::Recycle() { eng::ObjectPool::In(scene()).Recycle(gameObject()); }

void MonsterBase::RemoveMonster() { Recycle(); }

void MonsterBase::AwardScore() {
  const eng::Vec3 at = TransformMonster->Position();
  if (auto* mc = ManagerController::Instance) mc->AddScore(ItemInfors::MonsterScore);
  if (auto* effects = EffectSpawner::Instance)
    effects->CreateScoreText(at.x, at.y, std::to_string(ItemInfors::MonsterScore));
}

void MonsterBase::KillMonsterMode1() {
  if (!IsLive) return;
  const eng::Vec3 at = TransformMonster->Position();
  const PlayerController* hero = PlayerController::Instance;
  const GameMap* map = GameMap::Instance;
  const uint32_t groundMask = hero ? hero->GroundMask : map ? map->GroundMask : 0;
  if (!eng::Physics2D::Raycast({at.x, at.y}, {0, -1}, Radius, groundMask)) {
    // Nothing under it to be squashed against: it is knocked out of the air instead.
    KillMonsterMode2();
    return;
  }
  AwardScore();
  IsLive = false;
  if (RigidMonster) {
    RigidMonster->SetGravityScale(0);
    RigidMonster->SetVelocity({0, 0});
  }
  if (_collider) _collider->SetEnabled(false);
  Invoke(kRemoveMonster, 1.f, [this] { RemoveMonster(); });
  PlaySound(&SoundController::MonsterDie1);
}

void MonsterBase::KillMonsterMode2() {
  if (!IsLive) return;
  AwardScore();
  const bool facingLeft = _render && _render->flipX;
  if (RigidMonster) {
    RigidMonster->SetVelocity({facingLeft ? 2.f : -2.f, 4.f});
    RigidMonster->SetFixedRotation(false);
    RigidMonster->AddTorque(facingLeft ? -100.f : 100.f);
  }
  IsLive = false;
  if (_collider) _collider->SetEnabled(false);
  PlaySound(&SoundController::MonsterDie2);
  // With its collider off it falls through the level and can no longer touch the fall-out zone:
  // it goes back to the pool once it is below it, instead of falling for the rest of the level.
  StartCoroutine(FallOut(), kFallOut);
}

eng::Co MonsterBase::FallOut() {
  const GameMap* map = GameMap::Instance;
  if (!map || !map->BottomZone) co_return;
  const eng::Transform* bottom = map->BottomZone;
  while (TransformMonster->Position().y > bottom->Position().y) co_await eng::NextFrame();
  Recycle();
}

}  // namespace lumbro
