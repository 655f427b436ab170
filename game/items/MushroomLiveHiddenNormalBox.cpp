/*
 * Dresses the box as a plain brick and leaves its one-time opening to OpenOnce, with the extra
 * life as prize.
 */
#include "game/items/MushroomLiveHiddenNormalBox.h"

#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

void MushroomLiveHiddenNormalBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxNormal);
}

void MushroomLiveHiddenNormalBox::PlayerHitBox() { OpenOnce(&ReleaseExtraLife); }

}  // namespace lumbro
