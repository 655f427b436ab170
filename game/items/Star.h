#pragma once
// The star: rises out of its box, then bounces along; taking it calls in the guardian.
#include "game/items/BasicItem.h"

namespace lumbro {

class Star : public BasicItem {
 public:
  Star() : BasicItem(eng::kHookNone) {}
  /// Collected: guardian on, effect on the hero, walker and collider off, shrink, back to the pool.
  virtual void PlayerHitStar();
  /// Rise out of the box, then bounce along.
  void Init();
  void OnDisable() override;
};

}  // namespace lumbro
