#pragma once
// A platform that swings left and right. Init: from its map position to Radius on its right.
// InitBig (the motor platforms): Radius to either side of it. Both start leftwards.
#include "game/platforms/platform_base.h"

namespace lumbro {

class platform_horizontal : public platform_base {
 public:
  void Init(eng::Vec3 position) override;
  void InitBig(eng::Vec3 position) override;
  void Update() override { StepAlong(0); }
  void OnTriggerEnter2D(eng::Collider2D& other) override { EnterStopped(other); }
};

}  // namespace lumbro
