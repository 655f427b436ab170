#include "game/items/MushroomLiveHiddenNormalBox.h"

#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

void MushroomLiveHiddenNormalBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxNormal);
}

void MushroomLiveHiddenNormalBox::PlayerHitBox() {
  if (IsActived) return;
  IsActived = true;
  Reveal();
  ReleaseExtraLife(X(), Y());
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
