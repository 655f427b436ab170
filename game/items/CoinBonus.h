#pragma once
// The coin that pops out of a bumped coin box: up, then down a little while it fades.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lumbro {

class CoinBonus final : public eng::Component {
 public:
  CoinBonus() : Component(eng::kHookNone) {}
  /// Starts the pop-out at the box's position.
  void Init(float x, float y);
  void OnDisable() override;

 private:
  eng::Vec2 _position;
};

}  // namespace lumbro
