#pragma once
// A placeholder for a direct banner and interstitial network: the host activity shows those, so
// every request here does nothing. Nothing in the game calls it and the scene does not place it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace lumbro {

/// What an advert network's event handler receives beside its sender.
struct AdEventArgs {};

class GoogleMobileAdsManager final : public eng::Component {
 public:
  GoogleMobileAdsManager() : Component(eng::kHookNone) {}

  static inline GoogleMobileAdsManager* Ins = nullptr;
  static inline std::string outputMessage;
  static void OutputMessage(std::string_view message) { outputMessage = message; }

  void RequestBanner() {}
  void HideBanner() {}
  void ShowBanner() {}
  void RequestInterstitial() {}
  void RequestRewardBasedVideo() {}
  void ShowInterstitial() {}
  void ShowRewardBasedVideo() {}
  /// Logs that an advert loaded.
  void HandleAdLoaded(const void* sender, const AdEventArgs& args);

  void Awake() override { Ins = this; }
  void OnDestroy() override {
    if (Ins == this) Ins = nullptr;
  }
};

}  // namespace lumbro
