#pragma once
// The continue offer after a fatal death: a panel drops in and counts down from 5; the player may
// pay coins (troll and other maps) or watch a rewarded video to carry on from the checkpoint.
// Left alone, the count runs out and the game-over panel follows.
//
// States: hidden -> counting (Show) -> paid (coins), watched (video finished) or timed out; a
// deactivation while counting (the page going away under it) stops the count and leaves it hidden.
#include "engine/core/Component.h"

namespace eng {
class GameObject;
class UIRect;
class UIText;
}  // namespace eng

namespace lumbro {

class ContinuePage final : public eng::Component {
 public:
  enum class OfferState { Hidden, Counting, Paid, WatchedVideo, TimedOut };

  ContinuePage() : Component(eng::kHookNone) {}

  static inline bool Watched = false;  ///< a continue was granted; the next level load clears it
  static inline int NumCoin = 100;     ///< coins a continue costs in troll and other maps

  eng::UIText* TextCountDown = nullptr;
  eng::UIRect* Pannel = nullptr;
  eng::GameObject* ButtonVideo = nullptr;
  eng::GameObject* ButtonCoin = nullptr;
  bool canclick = false;

  /// Opens the offer: the panel drops in and the count starts at 5.
  void Show();
  /// Troll and other maps: pays NumCoin stored coins and reloads the level at the checkpoint.
  void ButtonCoinClick();
  /// Asks the ad bridge for a rewarded video; OnComplete grants the continue.
  void ButtonVideoClick();
  /// The video was watched to the end. Ignored once the offer has closed: a late or repeated
  /// reward must not reload a level in the middle of play.
  void OnComplete();

  OfferState State() const { return m_state; }
  /// The number shown (5 down to 1 while counting).
  int Count() const { return count; }
  /// The preference key of the mode's coin purse ("TrollCoin", "ModernCoin"); null in other modes.
  static const char* CoinKey(int mode);

  /// Each activation decides which offer buttons show.
  void OnEnable() override;
  /// Stops the count.
  void OnDisable() override;

 private:
  void SetState(OfferState state);
  /// One second of the count: the number grows from 0.9 to 1, then StepCount.
  void Pulse();
  void StepCount();
  void TimeOut();
  /// Stops the count, records how the offer ended and hides it.
  void Close(OfferState outcome);
  void StopCountDown();
  /// One offer button sits in the middle, two side by side.
  void LayOutButtons();

  int count = 0;
  OfferState m_state = OfferState::Hidden;
};

}  // namespace lumbro
