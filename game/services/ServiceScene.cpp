/*
 * Creates the service objects and gives the advert and social components their identifiers. With
 * broken settings the objects are still made, but gameId stays empty, so LoadAds logs an error on
 * a supported device instead of connecting.
 */
#include "game/services/ServiceScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/services/FacebookController.h"
#include "game/services/GA.h"
#include "game/services/RewardedVideoAds.h"
#include "game/services/ServiceSettings.h"

namespace lumbro {

void BuildServiceObjects(eng::Scene& scene) {
  std::string why;
  const ServiceSettings* settings = ServiceSettings::Current(why);
  if (!settings) eng::Log::Error("service identifiers: " + why);

  auto& ads = scene.CreateObject("RewardedVideoAds").AddComponent<RewardedVideoAds>();
  auto& social = scene.CreateObject("FacebookController").AddComponent<FacebookController>();
  // LoadAds reads gameId from the component's Start, so these values must be in place before that
  // runs.
  if (settings) {
    ads.gameId = settings->RewardedVideoGameId;
    ads.enableTestMode = settings->RewardedVideoTestMode;
    social.AndroidAppLink = settings->StoreAppPage;
  }
  scene.CreateObject("GA").AddComponent<GA>();
}

}  // namespace lumbro
