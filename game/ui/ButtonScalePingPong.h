#pragma once
// Makes an object pulse all the while it is active: a "tap me" hint on a menu button.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lumbro {

class ButtonScalePingPong final : public eng::Component {
 public:
  ButtonScalePingPong() : Component(eng::kHookNone) {}

  eng::Vec3 scaleTarget{1.1f, 1.1f, 1};  ///< scale at the top of the pulse
  float timeScale = 0.2f;                ///< seconds per half pulse

  /// Each activation restarts the pulse from scale 1, so a page shown again never starts mid-beat.
  void OnEnable() override;
  /// Stops every tween of the object; the scale stays where it was until the next activation.
  void OnDisable() override;
};

}  // namespace lumbro
