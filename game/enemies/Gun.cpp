/*
 * Fires pooled bullets at a hero standing to the left of the muzzle. The trigger callbacks keep
 * IsActived in step with the zone tagged Active, and Update combines that flag with the hero's
 * position and a reload clock before it calls Fire. Fire takes the bullet from the pool, gives it
 * the sprite's direction and plays the shot clip.
 */
#include "game/enemies/Gun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/GunBullet.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"

namespace lumbro {

namespace {
const std::string kIdleClip = "Gun", kShotClip = "GunShot";
void PlayClip(eng::SpriteRenderer* render, const std::string& clip) {
  if (!render) return;
  if (auto* look = render->gameObject().GetComponent<eng::SpriteAnimation>()) look->Restart(clip);
}
}  // namespace

const char* Gun::MissingPart() const {
  if (!GunTransfrom) return "a gun without a muzzle";
  if (!GunRender) return "a gun without a sprite";
  if (!eng::ObjectPool::In(scene()).Registry().Find(BulletPrefab)) return "a gun whose bullet has no template";
  return nullptr;
}

void Gun::OnEnable() {
  IsFacingRight = false;
  if (GunRender) GunRender->flipX = false;
  PlayClip(GunRender, kIdleClip);
  // Starts with a full clock, so the first shot after activation needs no wait.
  _countTime = TimeAttack;
  BasicBox::OnEnable();
}

void Gun::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) IsActived = true;
}

void Gun::OnTriggerExit2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) IsActived = false;
}

void Gun::Update() {
  const PlayerController* hero = PlayerController::Instance;
  // The comparison is strict: a hero exactly at the muzzle's x draws no fire. The muzzle check
  // here also covers Fire, which uses GunTransfrom without testing it.
  if (IsActived && GunTransfrom && hero && hero->PlayerTransform &&
      GunTransfrom->Position().x > hero->PlayerTransform->Position().x) {
    if (IsFacingRight) {
      IsFacingRight = false;
      if (GunRender) GunRender->flipX = false;
    }
    if (_countTime >= TimeAttack) {
      _countTime = 0;
      Fire();
    }
  }
  // Only "full or not" matters once it is full, so the clock stops there instead of growing for hours.
  if (_countTime < TimeAttack) _countTime += scene().time().deltaTime;
}

void Gun::Fire() {
  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  if (!pool.Registry().Find(BulletPrefab)) return;
  eng::Transform* root = GameMap::Instance ? GameMap::Instance->GameMapTransform : nullptr;
  // Direction is set only after Spawn, by Init: an unflipped sprite passes false, which makes the
  // bullet's Direct.x -1.
  eng::GameObject& shot = pool.Spawn(BulletPrefab, root, GunTransfrom->Position(), true);
  if (auto* bullet = shot.GetComponent<GunBullet>()) bullet->Init(GunRender && GunRender->flipX);
  PlayClip(GunRender, kShotClip);
}

}  // namespace lumbro
