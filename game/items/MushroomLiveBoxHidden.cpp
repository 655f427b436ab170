/*
 * Hides the box again on every enable and leaves the one-time opening to OpenOnce.
 */
#include "game/items/MushroomLiveBoxHidden.h"

#include "game/items/BoxRewards.h"

namespace lumbro {

void MushroomLiveBoxHidden::OnEnable() {
  BasicBox::OnEnable();
  Hide();
}

void MushroomLiveBoxHidden::PlayerHitBox() { OpenOnce(&ReleaseExtraLife); }

}  // namespace lumbro
