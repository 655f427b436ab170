/*
 * Carries the hero by making his transform a child of the bar when he enters the trigger. Leaving
 * it and disabling the component both release him through LetGo.
 */
#include "game/platforms/UpDownBar.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

namespace {
bool IsHero(const eng::Collider2D& other) {
  const PlayerController* hero = PlayerController::Instance;
  return hero && hero->PlayerRigid && other.AttachedRigidbody() == hero->PlayerRigid;
}
}  // namespace

// The bar is the parent of the trigger's node, or the node itself when it has no parent.
eng::Transform& UpDownBar::Bar() const {
  eng::Transform* parent = transform().Parent();
  return parent ? *parent : transform();
}

void UpDownBar::LetGo(eng::Transform& bar) {
  PlayerController* hero = PlayerController::Instance;
  // If another object has become his parent meanwhile, that newer link is kept.
  if (hero && hero->PlayerTransform && hero->PlayerTransform->Parent() == &bar)
    hero->PlayerTransform->SetParent(nullptr, true);
}

void UpDownBar::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!IsHero(other)) return;
  PlayerController::Instance->PlayerTransform->SetParent(&Bar(), true);
}

void UpDownBar::OnTriggerExit2D(eng::Collider2D& other) {
  if (IsHero(other)) LetGo(Bar());
}

void UpDownBar::OnDisable() { LetGo(Bar()); }

}  // namespace lumbro
