#pragma once
// The pop-in and pop-out of a popup: its visual panel overshoots to 1.1 and settles, or
// overshoots and shrinks away before the popup object goes inactive. Both run on real time, so a
// popup opened or closed while the game is paused (time scale 0) never hangs half-open over the
// screen, swallowing taps.
#include "engine/core/Component.h"

namespace eng {
class Transform;
}

namespace lumbro {

class PopupController : public eng::Component {
 public:
  PopupController() : Component(eng::kHookNone) {}

  static constexpr float kPopLeg = 0.2f;  ///< seconds of each half of a pop

  eng::Transform* popupChild = nullptr;  ///< the visual panel that scales; a descendant of the popup

  void OnEnable() override { OnActivated(); }
  /// Pop-out, then the popup object goes inactive. Does nothing when the popup is not open.
  void OnClosePopup();

 protected:
  /// Runs each time the popup object is activated: the pop-in.
  virtual void OnActivated();
};

}  // namespace lumbro
