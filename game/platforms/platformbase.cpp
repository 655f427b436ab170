/*
 * Carries the hero by parenting him to the platform while his body collider is in the trigger.
 * Both entry variants board him through TakeHero, and leaving or disabling releases him through
 * DropHero.
 */
#include "game/platforms/platformbase.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

bool platformbase::IsHeroCollider(const eng::Collider2D& other) {
  const PlayerController* hero = PlayerController::Instance;
  // Matching the transform of his current body collider keeps his colliders on other objects from
  // boarding or releasing him.
  return hero && hero->ColliderTransform() && &other.transform() == hero->ColliderTransform();
}

void platformbase::TakeHero() {
  if (PlayerController* hero = PlayerController::Instance) hero->PlayerTransform->SetParent(&transform());
}

void platformbase::DropHero() {
  PlayerController* hero = PlayerController::Instance;
  // Stepping from one platform onto the next enters the second before it leaves the first.
  if (hero && hero->PlayerTransform->Parent() == &transform()) hero->PlayerTransform->SetParent(nullptr);
}

void platformbase::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!IsHeroCollider(other)) return;
  TakeHero();
  PlayerController::Instance->PlayerHitBar();
}

void platformbase::EnterStopped(eng::Collider2D& other) {
  if (!IsHeroCollider(other)) return;
  // IsHeroCollider has already established that Instance is not null.
  PlayerController::Instance->StopRunning();
  TakeHero();
}

void platformbase::OnTriggerExit2D(eng::Collider2D& other) {
  if (IsHeroCollider(other)) DropHero();
}

void platformbase::OnDisable() {
  // The hero is detached only when the object is being switched off, not when it is already
  // destroyed.
  if (!gameObject().Destroyed()) DropHero();
}

}  // namespace lumbro
