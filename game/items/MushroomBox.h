#pragma once
// The question box with a power-up: a mushroom for a small hero, the fire item for a big one.
#include "game/items/BasicItem.h"

namespace lumbro {

class MushroomBox final : public BasicBox {
 public:
  void InitBox() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
