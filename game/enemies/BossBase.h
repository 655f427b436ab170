#pragma once
// The base of the bosses: a stomp is an attack that the boss may take or shrug off.
#include "engine/core/Component.h"

namespace lumbro {

class BossBase : public eng::Component {
 public:
  using eng::Component::Component;
  /// Stomped from above; true when the hit landed and the hero should bounce off.
  virtual bool AttackBoss() { return false; }
};

}  // namespace lumbro
