/*
 * Looks like a plain brick; its first bump marks it used, releases the star and runs the base
 * bump.
 */
#include "game/items/StarBox.h"

#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

void StarBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxNormal);
}

void StarBox::PlayerHitBox() {
  if (IsActived) return;
  IsActived = true;
  ShowUsed();
  ReleaseStar(X(), Y());
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
