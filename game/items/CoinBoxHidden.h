#pragma once
// An invisible box with one coin; it shows itself when bumped from below.
#include "game/items/BasicItem.h"

namespace lumbro {

class CoinBoxHidden final : public BasicBox {
 public:
  void OnEnable() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
