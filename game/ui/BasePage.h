#pragma once
// A full-screen page of the UI canvas. Showing fades it in while it grows from 0.9 to full size;
// hiding fades it out and then deactivates it. Both run on real time, so a page change made
// while the game is frozen (the pause panel's home button) still completes.
#include "engine/core/Component.h"

namespace eng {
class CanvasGroup;
}

namespace lumbro {

class BasePage : public eng::Component {
 public:
  BasePage() : Component(eng::kHookNone) {}

  virtual void ShowPage();
  /// Runs at the start of the show animation, not at its end.
  virtual void OnShowCompleted() {}
  virtual void HidePage();
  void ResetPage() {}
  void OnAnimationComplete();

  /// The group that fades the page's content together (on the page object).
  eng::CanvasGroup* Group();
  /// Shown at once, at full alpha and size (the page of the start).
  void ShowImmediately();
};

}  // namespace lumbro
