/*
 * Answers a loaded advert with one information line in the log, using neither argument.
 */
#include "game/services/GoogleMobileAdsManager.h"

#include "engine/core/Log.h"

namespace lumbro {

void GoogleMobileAdsManager::HandleAdLoaded(const void* /*sender*/, const AdEventArgs& /*args*/) {
  eng::Log::Info("HandleAdLoaded event received.");
}

}  // namespace lumbro
