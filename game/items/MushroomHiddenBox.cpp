/*
 * Looks like a plain brick until its one opening bump releases the power-up.
 */
#include "game/items/MushroomHiddenBox.h"

#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

void MushroomHiddenBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxNormal);
}

void MushroomHiddenBox::PlayerHitBox() {
  // A brick with something solid right beneath stays closed and keeps its prize.
  if (IsActived || BoxBelow()) return;
  IsActived = true;
  Reveal();
  ReleasePowerUp(X(), Y());
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
