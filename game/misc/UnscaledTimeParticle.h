#pragma once
// Keeps the particle bursts of its object (and of its children) flying while the game is paused:
// a burst steps by the game delta, which is nothing at a time scale of 0.
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class ParticleBurst;
}

namespace lumbro {

class UnscaledTimeParticle final : public eng::Component {
 public:
  UnscaledTimeParticle() : Component(eng::kHookUpdate) {}

  void Start() override;
  void Update() override;

  /// The burst on this object, cached at start (null if it has none).
  eng::ParticleBurst* Particle() const { return particle; }

 private:
  eng::ParticleBurst* particle = nullptr;
  std::vector<eng::ParticleBurst*> bursts;  // gathered again each paused frame; capacity kept
};

}  // namespace lumbro
