/*
 * Flies a pooled projectile along Direct and returns it to the pool when its lifetime ends, when
 * it enters an object tagged Bottom or when it leaves one tagged Active. OnEnable zeroes Direct,
 * so the direction has to be set after activation; until then the bullet stays where it is.
 */
#include "game/enemies/BossBullet1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"

namespace lumbro {

namespace {
constexpr const char* kExpire = "Expire";
}  // namespace

void BossBullet1::OnEnable() {
  if (!BulletTransform) BulletTransform = &transform();
  Direct = {0, 0, 0};
  Invoke(kExpire, kLifetime, [this] { Recycle(); });
}

void BossBullet1::Update() {
  // Direct is not normalised here, so its length multiplies Speed.
  BulletTransform->SetPosition(BulletTransform->Position() +
                               Direct * (static_cast<float>(Speed) * scene().time().deltaTime));
  if (Render) Render->flipX = Direct.x < 0;
}

void BossBullet1::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Bottom)) Recycle();
}

void BossBullet1::OnTriggerExit2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) Recycle();
}

void BossBullet1::Recycle() { eng::ObjectPool::In(scene()).Recycle(gameObject()); }

}  // namespace lumbro
