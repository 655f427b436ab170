/*
 * Opens once: the bump marks the box used, releases the power-up suited to the hero's size, then
 * runs the base bump.
 */
#include "game/items/MushroomBox.h"

#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

void MushroomBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgWhatBox);
}

void MushroomBox::PlayerHitBox() {
  if (IsActived) return;
  IsActived = true;
  ShowUsed();
  ReleasePowerUp(X(), Y());
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
