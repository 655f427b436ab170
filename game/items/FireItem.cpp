#include "game/items/FireItem.h"

#include "game/hero/PlayerController.h"

namespace lumbro {

void FireItem::PlayerHitMushRoom() {
  Mushroom::PlayerHitMushRoom();
  auto* hero = PlayerController::Instance;
  if (!hero) return;
  // A small hero only grows: fire takes a second fire item.
  if (!hero->IsBig()) {
    hero->SetBig();
    return;
  }
  hero->SetFire();
}

}  // namespace lumbro
