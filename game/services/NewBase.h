#pragma once
// A second form of the ad bridge, with the host's short method names ("s" for an interstitial,
// "l" for an event) and rewarded videos from the service only. Nothing in the game calls it and
// the scene does not place it; a phone build whose host speaks the short names puts it in
// Base's place. What it does differently from Base:
//   - its callbacks and rating popup belong to the instance; only the instance and the
//     interstitial clock are class-wide;
//   - its start connects the advert service with the ad account's game number (ServiceSettings)
//     and stores no first launch;
//   - ShowRatePopup opens the popup whenever it is asked;
//   - interstitials are due after "AdCountTime" seconds with 180 as the default, carry no reason
//     and log no event;
//   - rewarded videos come from the service's default placement only, with no host fallback;
//   - no banners and no host messages.
#include <chrono>
#include <functional>

#include "engine/core/Component.h"
#include "engine/platform/RewardedVideo.h"

namespace lumbro {
class RatePopup;
}

namespace lumbro::NewBase {

class Base final : public eng::Component {
 public:
  using RewardCallback = std::function<void()>;
  using TimePoint = std::chrono::system_clock::time_point;

  Base() : Component(eng::kHookUpdate) {}

  static inline Base* _instance = nullptr;
  static inline TimePoint lastAdsTime{};
  static constexpr int kAdCountTimeDefault = 180;
  /// Least seconds between two interstitials, read at start.
  static inline int AdCountTime = kAdCountTimeDefault;
  RewardCallback onRewardedReward;
  RewardCallback onRewardSkip;
  RatePopup* ratePopup = nullptr;

  static void ShowInters();
  static bool IsInterReady();
  void ShowRatePopup();
  /// The service has a video for its default placement.
  static bool IsRewardReady();
  /// The service has the placement "rewardedVideo" ready.
  bool IsRewardReadyService() const;
  /// The service's "rewardedVideo" if it is ready, else ShowRewarded.
  void ShowRewardedService(RewardCallback onRewardComplete);
  /// Plays the service's default placement when it is ready; nothing otherwise.
  void ShowRewarded(RewardCallback onRewardComplete);
  void ShowRewarded(RewardCallback onRewardComplete, RewardCallback onRewardFail);
  void AdCallbackhanler(eng::RewardedVideo::Result result);
  static void LogEvent(std::string_view customEvent);

  void Awake() override;
  void Start() override;
  /// The back key closes the rating popup once "rated" is stored, as Base's does.
  void Update() override;
  void OnDestroy() override;

 private:
  void Play(std::string_view placement);
};

}  // namespace lumbro::NewBase
