/*
 * Connects the rewarded-video service at start and asks the continue offer for its grant when a
 * video ends. ShowVideo hands the service a handler that returns through the class-wide Instance
 * to HandleShowResult, which either goes on to OnComplete or sets loadFailed. With that flag set,
 * the next ShowVideo only reconnects and returns false; the call after it can play again if a
 * video is ready.
 */
#include "game/services/RewardedVideoAds.h"

#include "engine/core/Log.h"
#include "game/play/ManagerController.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/GamePage.h"

namespace lumbro {

void RewardedVideoAds::LoadAds() {
  // Cleared before the early returns, so even when nothing can be connected the next ShowVideo
  // goes on to the readiness check instead of coming back here.
  loadFailed = false;
  eng::RewardedVideo& service = eng::RewardedVideo::Instance();
  if (!service.IsSupported()) return;
  if (gameId.empty()) {
    eng::Log::Error("rewarded video service: no game identifier (see assets/Settings/services.json)");
    return;
  }
  eng::Log::Info("vao day");
  service.Initialize(gameId, enableTestMode);
}

bool RewardedVideoAds::IsReady() const { return eng::RewardedVideo::Instance().IsReady(); }

bool RewardedVideoAds::ShowVideo() {
  if (loadFailed) {
    LoadAds();
    return false;
  }
  if (!IsReady()) return false;
  // Through Instance, not this: a result that outlives this component must not reach it.
  eng::RewardedVideo::Instance().Show({}, [](eng::RewardedVideo::Result result) {
    if (Instance) Instance->HandleShowResult(result);
  });
  return true;
}

void RewardedVideoAds::HandleShowResult(eng::RewardedVideo::Result result) {
  switch (result) {
    case eng::RewardedVideo::Result::Finished:
      eng::Log::Info("Video completed. User rewarded  credits.");
      OnComplete();
      break;
    // A skipped video asks for the continue just as a finished one does; only a failed one does
    // not.
    case eng::RewardedVideo::Result::Skipped:
      eng::Log::Warning("Video was skipped.");
      OnComplete();
      break;
    case eng::RewardedVideo::Result::Failed:
      loadFailed = true;
      eng::Log::Error("Video failed to show.");
      break;
  }
}

void RewardedVideoAds::OnComplete() {
  // The offer grants its continue itself, and refuses one when it is no longer open.
  const ManagerController* manager = ManagerController::Instance;
  ContinuePage* offer = manager && manager->GamePageRef ? manager->GamePageRef->ContinuePopup : nullptr;
  if (!offer) {
    eng::Log::Warning("a rewarded video ended with no continue offer in the scene: no continue");
    return;
  }
  offer->OnComplete();
}

void RewardedVideoAds::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

}  // namespace lumbro
