#pragma once
// A platform that rises Radius above its map position and sinks back, starting downwards (so
// from the bottom end it turns at once). In its first frame after it was made (not when a
// pooled copy is placed again) it starts its path afresh from where it stands.
#include "game/platforms/platform_base.h"

namespace lumbro {

class platform_vertical : public platform_base {
 public:
  void Init(eng::Vec3 position) override;
  void Start() override;
  void Update() override { StepAlong(1); }
  void OnTriggerEnter2D(eng::Collider2D& other) override { EnterStopped(other); }
};

}  // namespace lumbro
