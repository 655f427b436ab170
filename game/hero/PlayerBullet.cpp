#include "game/hero/PlayerBullet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/PlayerController.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"

namespace lumbro {

namespace {
constexpr eng::Vec2 kDown{0, -1};
constexpr const char* kRemoveBullet = "RemoveBullet";
// How far past its own edge the ball feels a floor or a wall.
constexpr float kReach = 0.01f;
const std::string kSpinClip = "Move";

// Without a hero (a bare scene) the ball still sees the level's ground and its monsters.
uint32_t GroundMask() {
  const PlayerController* hero = PlayerController::Instance;
  return hero ? hero->GroundMask : Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Box);
}
uint32_t MonsterMask() {
  const PlayerController* hero = PlayerController::Instance;
  return hero ? hero->MonsterMask : Layers::Bit(Layers::Monster) | Layers::Bit(Layers::GunShot);
}
}  // namespace

void PlayerBullet::Start() {
  const auto* circle = gameObject().GetComponent<eng::CircleCollider2D>();
  if (!circle) {
    eng::Log::Error("PlayerBullet: \"" + gameObject().Name() + "\" has no circle collider; it flies as a point");
    return;
  }
  const eng::Vec3 s = transform().LossyScale();
  _radius = circle->Radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

void PlayerBullet::OnEnable() {
  IsActive = true;
  CancelInvoke(kRemoveBullet);
  if (BulletRigidbody) {
    BulletRigidbody->SetGravityScale(kGravityScale);
    BulletRigidbody->SetVelocity({0, 0});
  }
  if (Render) {
    Render->gameObject().SetActive(true);
    if (auto* spin = Render->gameObject().GetComponent<eng::SpriteAnimation>()) spin->Play(kSpinClip);
  }
  m_flameLoops = true;
  m_flameClock = kFlameInterval;  // the first embers leave with the ball
}

void PlayerBullet::Update() {
  ThrowFlames(scene().time().deltaTime);
  if (!IsActive || !BulletTransform || !BulletRigidbody) return;
  const eng::Vec2 p = BulletTransform->Position().xy();
  if (BelowTheLevel(p.y)) {
    RemoveBullet();
    return;
  }
  const eng::Vec2 ahead{Direct.x, 0};
  const float reach = _radius + kReach;
  const uint32_t ground = GroundMask();
  if (SolidAlong(p, kDown, reach, ground)) BulletRigidbody->SetVelocity({BulletRigidbody->Velocity().x, kHopSpeed});
  if (SolidAlong(p, ahead, reach, ground)) DelayRemove();
  // A ball that meets a wall and a monster in the same frame still knocks the monster out.
  if (HitTarget(p, MonsterMask())) DelayRemove();
  // Only a flying ball is driven: a stopped one keeps the stop's zero velocity while it fades.
  if (IsActive) BulletRigidbody->SetVelocity({kSpeed * Direct.x, BulletRigidbody->Velocity().y});
}

bool PlayerBullet::BelowTheLevel(float y) const {
  // Nothing brings back a ball that has fallen into a gap; without this it would fall, and be
  // probed every frame, until the level ends.
  const GameMap* map = GameMap::Instance;
  return map && map->BottomZone && y < map->BottomZone->Position().y;
}

bool PlayerBullet::SolidAlong(eng::Vec2 from, eng::Vec2 direction, float distance, uint32_t mask) {
  // All hits, not the nearest: a trigger (a hidden box) in front of a wall must not hide it.
  eng::Physics2D::RaycastAll(from, direction, distance, mask, m_hits);
  for (const auto& hit : m_hits)
    if (!hit.collider->IsTrigger()) return true;
  return false;
}

bool PlayerBullet::HitTarget(eng::Vec2 at, uint32_t mask) {
  _hit = eng::Physics2D::CircleCast(at, _radius, {Direct.x, 0}, 0, mask);
  if (!_hit) return false;
  // Whatever else it meets (a boss, a gun bullet, a fire bar) only puts the ball out.
  const eng::GameObject& other = _hit.collider->gameObject();
  if (other.CompareTag(Tags::Monster)) {
    if (auto* monster = other.GetComponent<MonsterBase>())
      monster->KillMonsterMode2();
    else
      eng::Log::Error("PlayerBullet: monster \"" + other.Name() + "\" has no MonsterBase component");
    if (EffectSpawner::Instance)
      EffectSpawner::Instance->CreatePlayerBulletKillMonsterEffect(_hit.point.x, _hit.point.y);
  }
  return true;
}

void PlayerBullet::DelayRemove() {
  if (!IsActive) return;  // a ball stops once, and is removed once
  IsActive = false;
  BulletRigidbody->SetVelocity({0, 0});
  BulletRigidbody->SetGravityScale(0);
  if (Render) Render->gameObject().SetActive(false);
  m_flameLoops = false;  // the embers already thrown fade out on their own
  Invoke(kRemoveBullet, kRemoveDelay, [this] { RemoveBullet(); });
}

void PlayerBullet::RemoveBullet() { eng::ObjectPool::In(scene()).Recycle(gameObject()); }

void PlayerBullet::ThrowFlames(float dt) {
  if (!m_flameLoops) return;
  m_flameClock += dt;
  if (m_flameClock < kFlameInterval) return;
  m_flameClock = 0;
  if (eng::ParticleBurst* burst = FireEffect[static_cast<size_t>(m_nextFlame)]) burst->Play();
  m_nextFlame = (m_nextFlame + 1) % kFlameBursts;
}

}  // namespace lumbro
