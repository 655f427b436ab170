#pragma once
// Walks a power-up along the ground, turning back at the first solid thing in its way.
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace lumbro {

/// The ground the walkers see: the hero's, or ground and boxes without a hero.
uint32_t WalkerGroundMask();

class ItemMove : public eng::Component {
 public:
  ItemMove() : Component(eng::kHookUpdate) {}
  /// Units per second.
  float Speed = 2;
  /// The last look ahead.
  eng::RaycastHit2D Hit;
  bool MovingLeft() const { return _isMoveLeft; }

  void OnEnable() override;
  void Update() override;

 protected:
  void Walk();

 private:
  bool _isMoveLeft = false;
};

}  // namespace lumbro
