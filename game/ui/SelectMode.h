#pragma once
// The mode page: the hero runs in, the three mode buttons unlock; choosing one locks them, the
// hero runs on and fades away, and the chosen mode starts.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/ui/BasePage.h"

namespace eng {
class Transform;
}

namespace lumbro {

class SelectMode final : public BasePage {
 public:
  using CompleteCallback = std::function<void()>;

  eng::Transform* playerTransform = nullptr;  ///< the hero picture (a UI image with a UiAnimator)
  /// Callbacks of the moves still running, each with the number of its move.
  std::vector<std::pair<int, CompleteCallback>> complete;
  std::vector<eng::Transform*> buttonTransform;  ///< the mode buttons
  /// One per mode button, over it: while the hero runs in they take a tap on a button that is
  /// not live yet, and the button acts on it the moment it opens.
  std::vector<eng::GameObject*> earlyTaps;

  void OnShowCompleted() override;
  void OnDisable() override;
  void MoveToPostion(float endPositionX, float duration, eng::Color endColor, float animTimeScale,
                     CompleteCallback callback);

  void ButtonClassicModeClick();
  void ButtonTrollModeClick();
  void ButtonOtherModeClick();
  void ButtonBackHome();
  void ButtonTrollMapBackSelectMode();
  void ButtonOtherMapBackSelectMode();

  /// Every mode button interactable or not.
  void SetButtonsInteractable(bool on);
  /// Shows the mode buttons live (full colour) or not yet live (dimmed, taps kept for later).
  void ShowLive(bool live);
  /// The mode button tapped while it was not yet live (its index), or -1.
  int PendingChoice() const { return m_pending; }
  /// A tap on mode button i before it is live.
  void EarlyTap(int i) { m_pending = i; }

 private:
  int m_moves = 0;
  int m_pending = -1;
  void ClassicStart();
  void TrollStart();
  void OtherStart();
  void SetHeroX(float x);
};

}  // namespace lumbro
