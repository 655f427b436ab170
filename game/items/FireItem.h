#pragma once
// Makes a small hero big; gives a big one fire.
#include "game/items/Mushroom.h"

namespace lumbro {

class FireItem final : public Mushroom {
 public:
  void PlayerHitMushRoom() override;
};

}  // namespace lumbro
