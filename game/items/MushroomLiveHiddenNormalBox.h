#pragma once
// A brick hiding an extra life.
#include "game/items/BasicItem.h"

namespace lumbro {

class MushroomLiveHiddenNormalBox final : public BasicBox {
 public:
  void InitBox() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
