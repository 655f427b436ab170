#pragma once
// An invisible box hiding an extra life.
#include "game/items/BasicItem.h"

namespace lumbro {

class MushroomLiveBoxHidden final : public BasicBox {
 public:
  void OnEnable() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
