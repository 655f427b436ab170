/*
 * Asks the host activity for interstitials and event logging, and plays rewarded videos through
 * the advert service, holding the caller's callbacks until a result arrives. Awake publishes the
 * instance through which Play's result handler finds its way back, and Start connects the service
 * if nothing has yet and reads the waiting time. The ShowRewarded forms store their callbacks and
 * then call Play; AdCallbackhanler picks the one to run. The interstitial clock restarts at Awake,
 * at Start and after each interstitial request.
 */
#include "game/services/NewBase.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/services/Base.h"
#include "game/services/HostActivity.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/RatePopup.h"

namespace lumbro::NewBase {
namespace {

void Send(std::string_view method, std::string_view arg = {}) {
  if (HostActivity* host = HostActivity::Instance()) host->Call(method, arg);
}

void Fire(const Base::RewardCallback& callback) {
  if (!callback) return;
  const Base::RewardCallback copy = callback;  // the callback may start another request
  copy();
}

}  // namespace

void Base::Awake() {
  _instance = this;
  lastAdsTime = lumbro::Base::Now();
}

void Base::Start() {
  eng::RewardedVideo& service = eng::RewardedVideo::Instance();
  // A service that is already initialised is left as it is, so the ad account's number counts only
  // when nothing connected it before this start.
  if (service.IsSupported() && !service.IsInitialized()) {
    std::string why;
    if (const ServiceSettings* settings = ServiceSettings::Current(why))
      service.Initialize(settings->AdAccountGameId, false);
    else
      eng::Log::Error("rewarded video service not initialised: " + why);
  }
  eng::Log::Info(std::string("rewarded video service initialised: ") + (service.IsInitialized() ? "yes" : "no"));
  AdCountTime = ReadAdCountTime(kAdCountTimeDefault);
  lastAdsTime = lumbro::Base::Now();
}

void Base::Update() {
  const eng::Input* input = eng::Input::Instance();
  if (!ratePopup || !input || !input->GetKeyDown(eng::Key::Escape)) return;
  const eng::Preferences* prefs = eng::Preferences::Instance();
  if (prefs && prefs->HasKey("rated")) ratePopup->OnClosePopup();
}

void Base::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

// Strictly more than the wait: with 180 an interstitial is not yet due at exactly 180 s. Since
// Start stamps the clock too, the first one also has to wait.
bool Base::IsInterReady() { return lumbro::Base::Now() - lastAdsTime > std::chrono::seconds(AdCountTime); }

void Base::ShowInters() {
  // An early return leaves lastAdsTime alone, so a request that could not be shown does not
  // restart the wait.
  if (!IsInterReady() || IsDevelopmentBuild() || !HostActivity::Instance()) return;
  Send("s");
  lastAdsTime = lumbro::Base::Now();
}

void Base::ShowRatePopup() {
  if (ratePopup) ratePopup->gameObject().SetActive(true);
}

bool Base::IsRewardReady() { return eng::RewardedVideo::Instance().IsReady(); }

bool Base::IsRewardReadyService() const { return eng::RewardedVideo::Instance().IsReady(lumbro::Base::placementID); }

void Base::ShowRewardedService(RewardCallback onRewardComplete) {
  if (!IsRewardReadyService()) {
    ShowRewarded(std::move(onRewardComplete));
    return;
  }
  onRewardedReward = std::move(onRewardComplete);
  Play(lumbro::Base::placementID);
}

// The null second callback also clears a skip callback left by an earlier request.
void Base::ShowRewarded(RewardCallback onRewardComplete) { ShowRewarded(std::move(onRewardComplete), nullptr); }

void Base::ShowRewarded(RewardCallback onRewardComplete, RewardCallback onRewardFail) {
  // Stored before Play, so both are in place even if the service answers from within Show.
  onRewardedReward = std::move(onRewardComplete);
  onRewardSkip = std::move(onRewardFail);
  if (IsRewardReady()) Play({});
}

void Base::Play(std::string_view placement) {
  // Through _instance: a result arriving after this bridge went must not reach it.
  eng::RewardedVideo::Instance().Show(placement, [](eng::RewardedVideo::Result result) {
    if (_instance) _instance->AdCallbackhanler(result);
  });
}

void Base::AdCallbackhanler(eng::RewardedVideo::Result result) {
  switch (result) {
    case eng::RewardedVideo::Result::Finished: Fire(onRewardedReward); break;
    case eng::RewardedVideo::Result::Skipped: Fire(onRewardSkip); break;
    case eng::RewardedVideo::Result::Failed: eng::Log::Warning("rewarded video failed to show"); break;
  }
}

void Base::LogEvent(std::string_view customEvent) { Send("l", customEvent); }

}  // namespace lumbro::NewBase
