#pragma once
// Sends a short-lived object (an effect, a score text) back where it came from a while after
// each activation: into its pool, or destroyed if it was made by hand.
#include "engine/core/Component.h"

namespace lumbro {

class AutoRemove final : public eng::Component {
 public:
  AutoRemove() : Component(eng::kHookNone) {}

  float DelayTime = 1.5f;  ///< seconds of game time after activation

  void OnEnable() override;
  void RemoveObject();
};

}  // namespace lumbro
