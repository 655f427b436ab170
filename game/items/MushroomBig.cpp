/*
 * Grows the hero, if there is one, then runs the shared collection steps.
 */
#include "game/items/MushroomBig.h"

#include "game/hero/PlayerController.h"

namespace lumbro {

void MushroomBig::PlayerHitMushRoom() {
  if (auto* hero = PlayerController::Instance) hero->SetBig();
  Mushroom::PlayerHitMushRoom();
}

}  // namespace lumbro
