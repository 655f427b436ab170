#pragma once
// The service objects of the game scene besides the ad bridge: "RewardedVideoAds" (which
// connects the advert service with the game's identifier), "GA" and "FacebookController". They
// are made before the bridge, so the service is connected with the game's identifier before the
// bridge's start looks at it. OpenOtherApp sits on the title page's "MORE GAMES" button.
namespace eng {
class Scene;
}

namespace lumbro {

/// Builds them; identifiers come from ServiceSettings (broken settings: an error naming the
/// fault, and the advert service is not connected).
void BuildServiceObjects(eng::Scene& scene);

}  // namespace lumbro
