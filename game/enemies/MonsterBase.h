#pragma once
// The base every monster extends. The hero's probes only need these two flags and the two ways
// of dying; walking, animation and the kinds' own rules live in the monsters themselves.
#include "engine/core/Component.h"

namespace lumbro {

class MonsterBase : public eng::Component {
 public:
  using eng::Component::Component;
  /// A stomp kills this monster without bouncing the hero off it.
  bool NotForceToPlayer = false;
  /// Touching it from the side hurts the hero (off while it is dying or harmless).
  bool CanAttack = true;

  /// Stomped from above.
  virtual void KillMonsterMode1() {}
  /// Knocked out (by the star hero, fire or a bumped box).
  virtual void KillMonsterMode2() {}
};

}  // namespace lumbro
