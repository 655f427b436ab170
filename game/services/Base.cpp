/*
 * Links the game to the host activity, the rewarded-video service, the remote settings and the
 * stored preferences. Most state is class-wide, so Awake resets the times, flags and callbacks a
 * previous bridge left behind. Start reads the interstitial interval and stores the first launch,
 * which IsRateReady later compares with the clock. A reward request stores its callback first; the
 * outcome comes back through AdCallbackhanler for the service or OnRewardedResult for the host,
 * and both run the stored callback through Fire.
 */
#include "game/services/Base.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/prefs/Preferences.h"
#include "game/services/HostActivity.h"
#include "game/ui/RatePopup.h"

namespace lumbro {
namespace {

#ifdef LUMBRO_DEV_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif
// Starts with the build's own value but stays changeable, so code must ask IsDevelopmentBuild
// rather than read the constant.
bool g_developmentBuild = kDevelopmentBuild;

constexpr const char* kDateRate = "dateRate";
constexpr const char* kRated = "rated";
constexpr const char* kServiceVideoEvent = "show_reward_service";

void Send(std::string_view method, std::string_view arg = {}) {
  if (HostActivity* host = HostActivity::Instance()) host->Call(method, arg);
}

}  // namespace

bool IsDevelopmentBuild() { return g_developmentBuild; }
void SetDevelopmentBuild(bool on) { g_developmentBuild = on; }

// ---------------------------------------------------------------- date text

std::string DateText(Base::TimePoint time) {
  using namespace std::chrono;
  // Rounds down, not towards zero: one second before 1970 gives 1969-12-31 and 23:59:59 instead of
  // a negative time of day.
  const sys_days day = floor<days>(time);
  const year_month_day ymd{day};
  const hh_mm_ss hms{floor<seconds>(time - day)};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

std::optional<Base::TimePoint> ParseDateText(std::string_view text) {
  using namespace std::chrono;
  // A 'd' stands for one digit and every other character for itself. The length is compared first,
  // so the loop stays inside both texts.
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool ok = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i];
    if (!ok) return std::nullopt;
  }
  // Needs digits at the given place, which the shape check has ensured. In "2024-05-01T12:34:56Z",
  // number(5, 2) reads '0' and '5' and gives 5.
  auto number = [text](size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const year_month_day ymd{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                           day{static_cast<unsigned>(number(8, 2))}};
  const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
  // The shape alone would let 2023-02-30 or 24:00:00 through. Digits can't form a negative number,
  // so upper limits are enough for the time.
  if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{m} + seconds{s};
}

// ---------------------------------------------------------------- remote settings

int ReadAdCountTime(int fallback) {
  constexpr const char* kKey = "AdCountTime";
  // Declared at function level because source may point into it, and its path is still needed for
  // the messages below.
  std::optional<eng::FileRemoteSettings> file;
  const eng::RemoteSettings* source = eng::RemoteSettings::Instance();
  if (!source) {
    const eng::Preferences* prefs = eng::Preferences::Instance();
    source = &file.emplace(eng::FileRemoteSettings::PathIn(prefs ? prefs->Folder() : std::string()));
  }
  const eng::RemoteValue value = source->GetInt(kKey);
  const std::string keeps = ": interstitials stay " + std::to_string(fallback) + " s apart";
  switch (value.kind) {
    case eng::RemoteValue::Kind::NoSource:
      eng::Log::Info(std::string("no remote settings") + (file ? " in " + file->Path() : "") + keeps);
      return fallback;
    case eng::RemoteValue::Kind::Missing:
      eng::Log::Warning(std::string("the remote settings") + (file ? " in " + file->Path() : "") + " have no \"" +
                        kKey + "\"" + keeps);
      return fallback;
    case eng::RemoteValue::Kind::Invalid:
      eng::Log::Warning(std::string("remote setting \"") + kKey + "\": " + value.problem + keeps);
      return fallback;
    case eng::RemoteValue::Kind::Int: break;
  }
  // Compared before the cast, so int only ever receives 10 to 3600. Both limits are accepted; 9 or
  // 3601 gives the fallback.
  if (value.number < kAdCountTimeMin || value.number > kAdCountTimeMax) {
    eng::Log::Warning(std::string("remote setting \"") + kKey + "\" is " + std::to_string(value.number) + ", outside " +
                      std::to_string(kAdCountTimeMin) + " to " + std::to_string(kAdCountTimeMax) + " seconds" + keeps);
    return fallback;
  }
  return static_cast<int>(value.number);
}

// ---------------------------------------------------------------- lifecycle

Base::TimePoint Base::Now() { return Clock ? Clock() : std::chrono::system_clock::now(); }

// The static members outlive a scene, so without this reset a new bridge could call callbacks into
// the old one.
void Base::Awake() {
  instance = this;
  lastAdsTime = Now();
  isRewardReady = false;
  startTime.reset();
  onRewardedReward = nullptr;
  onRewardSkip = nullptr;
}

void Base::Start() {
  eng::RewardedVideo& service = eng::RewardedVideo::Instance();
  // The service is shared by successive bridges, so one that is already initialised is left as it
  // is.
  if (service.IsSupported() && !service.IsInitialized()) service.Initialize("", false);
  eng::Log::Info(std::string("rewarded video service initialised: ") + (service.IsInitialized() ? "yes" : "no"));
  AdCountTime = ReadAdCountTime(kAdCountTimeDefault);
  // The wait counts from here: with an interval of 90, no interstitial is due until more than 90
  // seconds after the start.
  lastAdsTime = Now();
  // Written only when the key is absent, so later launches keep the first date.
  if (eng::Preferences* prefs = eng::Preferences::Instance(); prefs && !prefs->HasKey(kDateRate))
    prefs->SetString(kDateRate, DateText(Now()));
}

void Base::Update() {
  const eng::Input* input = eng::Input::Instance();
  if (!ratePopup || !input || !input->GetKeyDown(eng::Key::Escape)) return;
  const eng::Preferences* prefs = eng::Preferences::Instance();
  // Only the presence of the key counts, not its value.
  if (prefs && prefs->HasKey(kRated)) ratePopup->OnClosePopup();
}

void Base::OnDestroy() {
  // A newer bridge may already have taken over; its instance and callbacks must survive the end of
  // the old one.
  if (instance != this) return;
  instance = nullptr;
  // The callbacks point into the scene that is going away.
  onRewardedReward = nullptr;
  onRewardSkip = nullptr;
}

// ---------------------------------------------------------------- interstitials

bool Base::IsInterReady() { return Now() - lastAdsTime > std::chrono::seconds(AdCountTime); }

// With from "pause_click" the event is "show_inters_pause_click". The clock restarts only when a
// host exists to take the request, so a call that is not yet due doesn't prolong the wait.
void Base::ShowInters(std::string_view from) {
  if (!IsInterReady() || IsDevelopmentBuild()) return;
  LogEvent("show_inters_" + std::string(from));
  if (!HostActivity::Instance()) return;
  Send("showInters");
  lastAdsTime = Now();
}

// ---------------------------------------------------------------- rating

void Base::ShowRatePopup() {
  const eng::Preferences* prefs = eng::Preferences::Instance();
  // IsRateReady comes last because it can rewrite the stored date; the cheaper refusals return
  // before it runs. With an interval of 90, the popup can open only within 90 seconds of
  // lastAdsTime.
  if (!prefs || prefs->HasKey(kRated) || IsInterReady() || !IsRateReady()) return;
  if (ratePopup) ratePopup->gameObject().SetActive(true);
}

bool Base::IsRateReady() {
  eng::Preferences* prefs = eng::Preferences::Instance();
  if (!prefs) return false;
  const std::string stored = prefs->GetString(kDateRate);
  startTime = ParseDateText(stored);
  if (!startTime) {
    // Unreadable (an older form, a hand edit): start the day's wait again rather than never ask.
    startTime = Now();
    const std::string now = DateText(*startTime);
    eng::Log::Warning("stored \"dateRate\" \"" + stored + "\" is not a date like \"" + now + "\": counting from now");
    prefs->SetString(kDateRate, now);
    return false;
  }
  eng::Log::Info("first launch: " + stored);
  // Strictly more than a day: exactly 24 hours after the stored time is still too early.
  return Now() - *startTime > std::chrono::hours(24);
}

// ---------------------------------------------------------------- rewarded videos

bool Base::IsRewardReady() { return isRewardReady; }

bool Base::IsRewardReadyService() const { return eng::RewardedVideo::Instance().IsReady(placementID); }

void Base::ShowRewardedService(RewardCallback onRewardComplete) {
  eng::RewardedVideo& service = eng::RewardedVideo::Instance();
  if (!service.IsReady(placementID)) {
    ShowRewarded(std::move(onRewardComplete));
    return;
  }
  onRewardedReward = std::move(onRewardComplete);
  LogEvent(kServiceVideoEvent);
  // Through instance, not this: a result that outlives this bridge must not reach it.
  service.Show(placementID, [](eng::RewardedVideo::Result result) {
    // Once the bridge is destroyed and no other has replaced it, instance is null and the result
    // is dropped.
    if (instance) instance->AdCallbackhanler(result);
  });
}

void Base::ShowRewarded(RewardCallback onRewardComplete) { ShowRewarded(std::move(onRewardComplete), nullptr); }

void Base::ShowRewarded(RewardCallback onRewardComplete, RewardCallback onRewardFail) {
  // A request's callbacks replace the last request's, skip included: an old skip must not fire now.
  onRewardedReward = std::move(onRewardComplete);
  onRewardSkip = std::move(onRewardFail);
  // The host is asked only after it has reported "ready"; the callbacks are stored and the event
  // is logged in either case.
  if (HostActivity::Instance() && isRewardReady) Send("showReward");
  LogEvent("show_reward_all");
}

void Base::Fire(const RewardCallback& callback) {
  // An empty callback is normal: the one-argument ShowRewarded stores no skip callback.
  if (!callback) return;
  const RewardCallback copy = callback;  // the callback may start another request, replacing itself
  copy();
}

// A failed show runs neither callback and only leaves a warning.
void Base::AdCallbackhanler(eng::RewardedVideo::Result result) {
  switch (result) {
    case eng::RewardedVideo::Result::Finished: Fire(onRewardedReward); break;
    case eng::RewardedVideo::Result::Skipped: Fire(onRewardSkip); break;
    case eng::RewardedVideo::Result::Failed: eng::Log::Warning("rewarded video failed to show"); break;
  }
}

// "finished" doesn't change isRewardReady; the flag stays set until the host sends "closed".
void Base::OnRewardedResult(const std::string& result) {
  eng::Log::Error("OnRewardedResult: " + result);
  if (result == "ready")
    isRewardReady = true;
  else if (result == "closed")
    isRewardReady = false;
  else if (result == "finished")
    Fire(onRewardedReward);
}

// ---------------------------------------------------------------- host calls

void Base::LogEvent(std::string_view customEvent) { Send("log", customEvent); }

void Base::ShowBanner() {
  // Returns before the event too, so development builds add nothing to the analytics.
  if (IsDevelopmentBuild()) return;
  LogEvent("load_and_show_banner");
  Send("showBanner");
}

void Base::HideBanner() {
  if (IsDevelopmentBuild()) return;
  LogEvent("hide_banner_inapp");
  Send("hideBanner");
}

// ratePopup is still null on return; ShowRatePopup and Update both check for that, so the caller
// can set it later.
Base& BuildAdBridge(eng::Scene& scene) {
  eng::GameObject& go = scene.CreateObject("Base");
  return go.AddComponent<Base>();
}

}  // namespace lumbro
