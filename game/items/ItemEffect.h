#pragma once
// A short-lived pooled effect: plays its burst (if any), may grow, rise and fade, and goes back
// to its pool after its lifetime.
#include "engine/core/Component.h"

namespace lumbro {

class ItemEffect final : public eng::Component {
 public:
  ItemEffect() : Component(eng::kHookNone) {}
  float lifetime = 0.5f;
  /// Scale reached at the end of the lifetime (0: the scale stays).
  float growTo = 0;
  /// Height gained over the lifetime, in local space (0: stays).
  float rise = 0;
  /// Fades the sprite out over the lifetime.
  bool fade = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace lumbro
