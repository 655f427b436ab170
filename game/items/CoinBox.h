#pragma once
// The question box: one coin, then it is used.
#include "game/items/BasicItem.h"

namespace lumbro {

class CoinBox final : public BasicBox {
 public:
  void InitBox() override;
  void PlayerHitBox() override;

 private:
  eng::Co CoinSequence();
};

}  // namespace lumbro
