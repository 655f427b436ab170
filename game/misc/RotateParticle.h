#pragma once
// Spins its object at a steady rate of game time, so the spin halts while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lumbro {

class RotateParticle final : public eng::Component {
 public:
  RotateParticle() : Component(eng::kHookUpdate) {}

  /// Degrees per second about x, y and z. Our transforms turn about z only, so x and y are kept
  /// for the templates that set them but do not move anything.
  eng::Vec3 RotateSpeed{0, 0, 10};

  void Start() override;
  void Update() override;

 private:
  eng::Transform* cachedTransform = nullptr;
};

}  // namespace lumbro
