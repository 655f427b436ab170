#pragma once
// The star's walk: it also jumps off the ground every time it comes down on it.
#include "game/items/ItemMove.h"

namespace lumbro {

class ItemMove2 final : public ItemMove {
 public:
  /// Found on the object when left null.
  eng::Rigidbody2D* Rigid = nullptr;
  static constexpr float kBounceSpeed = 3.f;

  void Awake() override;
  void Update() override;
};

}  // namespace lumbro
