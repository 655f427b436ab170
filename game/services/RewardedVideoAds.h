#pragma once
// The rewarded-video service's own component: it initialises the service with the game's
// identifier at start and can play the default placement, granting the same continue as the
// continue offer when a video ends. Nothing in the game plays through it yet (the offer goes
// through Base::ShowRewardedService); its start is what connects the service on a phone.
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/RewardedVideo.h"

namespace lumbro {

class RewardedVideoAds final : public eng::Component {
 public:
  RewardedVideoAds() : Component(eng::kHookNone) {}

  static inline RewardedVideoAds* Instance = nullptr;
  /// The game at the advert network; the builder sets it from ServiceSettings.
  std::string gameId;
  bool enableTestMode = true;
  /// The last video failed to show; the next ShowVideo connects again first.
  bool loadFailed = false;

  /// Connects the service with gameId when the device supports it.
  void LoadAds();
  /// The service has a video for the default placement.
  bool IsReady() const;
  /// Plays the default placement when it is ready. False when nothing plays (after a failure it
  /// connects again instead).
  bool ShowVideo();
  void HandleShowResult(eng::RewardedVideo::Result result);
  /// The reward: the continue offer's grant (a continue from the checkpoint), if one is open.
  void OnComplete();

  void Awake() override { Instance = this; }
  void Start() override { LoadAds(); }
  void OnDestroy() override;
};

}  // namespace lumbro
