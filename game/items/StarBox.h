#pragma once
// A brick hiding the star.
#include "game/items/BasicItem.h"

namespace lumbro {

class StarBox final : public BasicBox {
 public:
  void InitBox() override;
  void PlayerHitBox() override;
};

}  // namespace lumbro
