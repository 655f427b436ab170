#pragma once
// The first walking boss: five stomps, a second apart.
#include "game/enemies/BossBase.h"

namespace lumbro {

class Boss1 final : public BossBase {
 public:
  Boss1();
};

}  // namespace lumbro
