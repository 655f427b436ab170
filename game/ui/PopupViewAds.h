#pragma once
// A view-an-ad panel: either of its buttons gives up the level and shows the game-over panel.
// Nothing in the game opens it yet; it waits for an ad offer that wants it.
#include "engine/core/Component.h"

namespace lumbro {

class PopupViewAds final : public eng::Component {
 public:
  PopupViewAds() : Component(eng::kHookNone) {}

  void Show();
  /// Does nothing: the popup leaves only through its buttons.
  void Hide() {}
  void ButtonViewAdsClick();
  void ButtonCancelClick();

 private:
  /// Closes the popup, clears the level and shows the game-over panel.
  void GiveUp();
};

}  // namespace lumbro
