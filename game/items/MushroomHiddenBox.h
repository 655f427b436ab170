#pragma once
// A brick hiding a power-up: a mushroom for a small hero, the fire item for a big one.
#include "game/items/BasicItem.h"

namespace lumbro {

class MushroomHiddenBox final : public BasicBox {
 public:
  void InitBox() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
