#pragma once
// The bridge to advertising and the rating prompt. Interstitials, banners, analytics and the
// host's own rewarded videos go to the phone's host activity by method name; rewarded videos
// come first from the rewarded-video service, the host being the fallback. The bridge also
// decides when an interstitial is due (at least AdCountTime seconds apart, counted from the
// last request that reached the host) and when the rating popup may open (a day after the
// first launch, until the player has rated). Once the player has rated, the device's back key
// closes the popup (its thank-you stays up for a second otherwise).
//
// AdCountTime comes from the remote settings once, when the bridge starts (ReadAdCountTime).
//
// Without a host activity (desktop) nothing is sent, no interstitial time is recorded and
// events are dropped; without an advert service no video is ever ready.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/RewardedVideo.h"

namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace lumbro {

class RatePopup;

/// A development build (configured with LUMBRO_DEV_BUILD): no adverts are requested and every
/// level of the level lists is open.
bool IsDevelopmentBuild();
/// Tests pretend to be (or not to be) a development build; pass the build's own value back after.
void SetDevelopmentBuild(bool on);

class Base final : public eng::Component {
 public:
  using RewardCallback = std::function<void()>;
  using TimePoint = std::chrono::system_clock::time_point;

  Base() : Component(eng::kHookUpdate) {}

  /// When the last interstitial request reached the host, or when the bridge started.
  static inline TimePoint lastAdsTime{};
  /// The host activity has a rewarded video loaded.
  static inline bool isRewardReady = false;
  /// The first launch, as IsRateReady last read it from "dateRate".
  static inline std::optional<TimePoint> startTime;
  static inline Base* instance = nullptr;
  /// Called when a rewarded video was watched to the end.
  static inline RewardCallback onRewardedReward;
  /// Called when a rewarded video of the service was skipped.
  static inline RewardCallback onRewardSkip;
  /// The rating popup; opening it means activating its object. May be null.
  RatePopup* ratePopup = nullptr;
  static constexpr const char* placementID = "rewardedVideo";
  /// Least seconds between two interstitials: the remote setting "AdCountTime", read at start.
  static inline int AdCountTime = 90;
  static constexpr int kAdCountTimeDefault = 90;
  /// The wall clock; tests replace it to move time. Empty: the system clock.
  static inline std::function<TimePoint()> Clock;

  static TimePoint Now();

  // ---- interstitials ----
  /// Requests an interstitial when one is due; from names the moment ("pause_click", ...).
  static void ShowInters(std::string_view from);
  /// More than AdCountTime seconds have passed since lastAdsTime.
  static bool IsInterReady();

  // ---- rating ----
  /// Opens the rating popup when the player never rated, no interstitial is due and a day has
  /// passed since the first launch.
  void ShowRatePopup();
  /// More than a day has passed since the first launch stored under "dateRate". A missing or
  /// unreadable value counts as not ready and is replaced by the current time.
  bool IsRateReady();

  // ---- rewarded videos ----
  /// The host activity has a rewarded video ready.
  static bool IsRewardReady();
  /// The rewarded-video service has the placement "rewardedVideo" ready.
  bool IsRewardReadyService() const;
  /// Plays the service's video if it has one, else asks the host (ShowRewarded).
  void ShowRewardedService(RewardCallback onRewardComplete);
  /// Asks the host for its rewarded video; the reward arrives as the host message "finished".
  static void ShowRewarded(RewardCallback onRewardComplete);
  static void ShowRewarded(RewardCallback onRewardComplete, RewardCallback onRewardFail);
  /// The result of a service video.
  void AdCallbackhanler(eng::RewardedVideo::Result result);
  /// A message of the host: "ready", "closed", "finished"; anything else is only logged.
  void OnRewardedResult(const std::string& result);

  // ---- host calls ----
  /// An analytics event ("log").
  static void LogEvent(std::string_view customEvent);
  static void ShowBanner();
  static void HideBanner();

  /// Becomes the instance and starts from a clean class-wide state (a new scene, a new bridge).
  void Awake() override;
  /// Initialises the advert service, reads AdCountTime, starts the interstitial clock, records the
  /// first launch.
  void Start() override;
  /// The back key closes the rating popup once "rated" is stored.
  void Update() override;
  void OnDestroy() override;

 private:
  static void Fire(const RewardCallback& callback);
};

/// The range of "AdCountTime" the game accepts, in seconds: from 10 s (an advert after nearly
/// every level would drive players away) to an hour.
inline constexpr int kAdCountTimeMin = 10;
inline constexpr int kAdCountTimeMax = 3600;
/// "AdCountTime" from the remote settings: the platform's service if one is plugged in, else the
/// file eng::FileRemoteSettings::kFileName in the preferences folder. A value that is missing, not
/// a whole number or outside [kAdCountTimeMin, kAdCountTimeMax] gives fallback and one warning;
/// no settings at all (the usual desktop) give fallback and an information line.
int ReadAdCountTime(int fallback);

/// A time as stored text: ISO-8601 in UTC to the second, "2024-05-01T12:34:56Z".
std::string DateText(Base::TimePoint time);
/// The time in a DateText text; nullopt for anything else (no other form, no impossible dates).
std::optional<Base::TimePoint> ParseDateText(std::string_view text);

/// Makes the "Base" object with the bridge; its popup is wired by the caller.
Base& BuildAdBridge(eng::Scene& scene);

}  // namespace lumbro
