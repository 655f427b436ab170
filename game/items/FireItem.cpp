#include "game/items/FireItem.h"

#include "game/hero/PlayerController.h"
#include "game/ui/UiHelpers.h"

namespace lumbro {

void FireItem::PlayerHitMushRoom() {
  Mushroom::PlayerHitMushRoom();
  auto* hero = PlayerController::Instance;
  if (!hero) return;
  // A small hero only grows: fire takes a second fire item.
  if (!hero->IsBig) {
    hero->SetBig();
    return;
  }
  hero->CanAttack = true;
  if (hero->btnAttack) SetTint(*hero->btnAttack, {1, 1, 1, 1});
}

}  // namespace lumbro
