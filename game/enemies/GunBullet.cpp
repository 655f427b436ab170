#include "game/enemies/GunBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/level/GameMap.h"

namespace lumbro {

namespace {
// A bullet fired by a gun meets the zone within a few physics steps, or never will.
constexpr float kZoneGrace = 0.1f;
// A stomped bullet that nothing lies under (no level, or a level without a bottom) goes anyway.
constexpr float kLongestFall = 3.f;
constexpr float kFallGravity = 2.f;
}  // namespace

void GunBullet::Awake() { m_templateDirect = Direct; }

void GunBullet::OnEnable() {
  IsActive = true;
  Direct = m_templateDirect;
  m_inZone = false;
  m_firedFor = -1;
  m_fallenFor = 0;
  if (Render) {
    Render->flipX = false;
    if (auto* look = Render->gameObject().GetComponent<eng::SpriteAnimation>()) look->Restart(FlightClip());
  }
  if (GunBulletRigid) {
    GunBulletRigid->SetGravityScale(0);
    GunBulletRigid->SetVelocity({0, 0});
  }
  if (GunBulletCollider) GunBulletCollider->SetEnabled(true);
}

void GunBullet::Init(bool direct) {
  Direct.x = direct ? 1.f : -1.f;
  if (Render) Render->flipX = direct;
  m_firedFor = 0;
}

void GunBullet::KillGunBulllet() {
  IsActive = false;
  if (GunBulletRigid) GunBulletRigid->SetGravityScale(kFallGravity);
  if (GunBulletCollider) GunBulletCollider->SetEnabled(false);
}

void GunBullet::Update() {
  const float dt = scene().time().deltaTime;
  if (!IsActive) {
    m_fallenFor += dt;
    if (BelowTheLevel() || m_fallenFor >= kLongestFall) Recycle();
    return;
  }
  if (m_firedFor >= 0 && !m_inZone) {
    m_firedFor += dt;
    if (m_firedFor >= kZoneGrace) {
      Recycle();
      return;
    }
  }
  if (GunBulletTransform) {
    const eng::Vec3 p = GunBulletTransform->Position();
    GunBulletTransform->SetPosition(p + Direct * (dt * Speed));
  }
}

bool GunBullet::BelowTheLevel() const {
  const GameMap* map = GameMap::Instance;
  if (!map || !map->BottomZone || !GunBulletTransform) return false;
  return GunBulletTransform->Position().y < map->BottomZone->Position().y;
}

void GunBullet::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) m_inZone = true;
}

void GunBullet::OnTriggerExit2D(eng::Collider2D& other) {
  if (!other.gameObject().CompareTag(Tags::Active)) return;
  m_inZone = false;
  // Stomping switches the collider off, which ends the contact too: that bullet falls first.
  if (IsActive) Recycle();
}

void GunBullet::Recycle() { eng::ObjectPool::In(scene()).Recycle(gameObject()); }

}  // namespace lumbro
