#pragma once
// Makes a small hero big.
#include "game/items/Mushroom.h"

namespace lumbro {

class MushroomBig final : public Mushroom {
 public:
  void PlayerHitMushRoom() override;
};

}  // namespace lumbro
