#pragma once
// The spinning saw. It stands still where it is placed until the activation zone (tag
// "Active") reaches it, then its RotateParticle turns it; placed again, it stands still again.
// It hurts the hero through its template's tag.
#include "engine/core/Component.h"

namespace lumbro {

class RotateParticle;

class Motor final : public eng::Component {
 public:
  Motor() : Component(eng::kHookNone) {}

  /// World position of the map point (the builder sets the local position itself).
  void Init(float x, float y);
  void OnEnable() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;

 private:
  RotateParticle* Spin();
};

}  // namespace lumbro
