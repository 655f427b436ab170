/*
 * Drops the platform after the hero lands on it, then recycles it. The collision sets IsActive and
 * schedules Fall, whose tween recycles the object when it completes. OnEnable clears the flag and
 * kills tweens on the transform before the copy is used again.
 */
#include "game/platforms/platform_gravity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

void platform_gravity::Init(float x, float y) { transform().SetPosition({x, y, 0}); }

void platform_gravity::OnEnable() {
  IsActive = false;
  eng::Tween::Kill(transform());
}

void platform_gravity::OnCollisionEnter2D(const eng::Collision2D& collision) {
  const PlayerController* hero = PlayerController::Instance;
  // With IsActive set, further contacts cannot schedule a second Fall.
  if (IsActive || !hero || !collision.rigidbody) return;
  if (&collision.rigidbody->gameObject() != &hero->gameObject()) return;
  // This compares the two origins, so the hero's must be strictly higher than the platform's.
  if (hero->PlayerTransform->Position().y <= transform().Position().y) return;  // from below or the side
  IsActive = true;
  Invoke("Fall", FallDelay, [this] { Fall(); });
}

void platform_gravity::Fall() {
  eng::Tween::MoveY(transform(), transform().Position().y - FallDistance, FallTime)
      .SetEase(eng::Ease::InQuad)
      .OnComplete([this] { eng::ObjectPool::In(scene()).Recycle(gameObject()); });
}

}  // namespace lumbro
