/*
 * Holds the pointer to the current service and falls back to a desktop object, made at the first
 * Instance call, whose Show reports Failed before it returns.
 */
#include "engine/platform/RewardedVideo.h"

#include <string>

#include "engine/core/Log.h"

namespace eng {

RewardedVideo* RewardedVideo::s_instance = nullptr;

RewardedVideo& RewardedVideo::Instance() {
  static DesktopRewardedVideo desktop;
  return s_instance ? *s_instance : desktop;
}

void RewardedVideo::SetInstance(RewardedVideo* service) { s_instance = service; }

void DesktopRewardedVideo::Show(std::string_view placement, ResultCallback onResult) {
  Log::Warning("rewarded video \"" + std::string(placement) + "\": this device has no advert service");
  // Calling an empty std::function would throw.
  if (onResult) onResult(Result::Failed);
}

}  // namespace eng
