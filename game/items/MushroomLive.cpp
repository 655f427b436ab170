/*
 * Adds one life, shows "1UP" above the hero and then runs the shared collection.
 */
#include "game/items/MushroomLive.h"

#include "engine/core/Transform.h"
#include "game/hero/PlayerController.h"
#include "game/level/EffectSpawner.h"
#include "game/play/ManagerController.h"

namespace lumbro {

void MushroomLive::PlayerHitMushRoom() {
  if (auto* manager = ManagerController::Instance) manager->AddLive(1);
  auto* hero = PlayerController::Instance;
  // Without a hero position only the text is skipped; the life and the shrink do not depend on it.
  if (auto* effects = EffectSpawner::Instance; effects && hero && hero->PlayerTransform) {
    const eng::Vec3 p = hero->PlayerTransform->Position();
    effects->CreateScoreText(p.x, p.y + 1.f, "1UP");
  }
  Mushroom::PlayerHitMushRoom();
}

}  // namespace lumbro
