#pragma once
// A bullet fired by a gun. Stomping it from above knocks it out of the air.
#include "engine/core/Component.h"

namespace lumbro {

class GunBullet : public eng::Component {
 public:
  using eng::Component::Component;
  virtual void KillGunBulllet() {}
};

}  // namespace lumbro
