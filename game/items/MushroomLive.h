#pragma once
// An extra life.
#include "game/items/Mushroom.h"

namespace lumbro {

class MushroomLive final : public Mushroom {
 public:
  void PlayerHitMushRoom() override;
};

}  // namespace lumbro
