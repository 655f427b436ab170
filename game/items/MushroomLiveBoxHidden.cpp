#include "game/items/MushroomLiveBoxHidden.h"

#include "game/items/BoxRewards.h"

namespace lumbro {

void MushroomLiveBoxHidden::OnEnable() {
  BasicBox::OnEnable();
  Hide();
}

void MushroomLiveBoxHidden::PlayerHitBox() {
  if (IsActived) return;
  IsActived = true;
  Reveal();
  ReleaseExtraLife(X(), Y());
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
