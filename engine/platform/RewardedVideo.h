#pragma once
// The rewarded-video ad service: a player watches a video to the end and earns a reward.
//
// The phone build plugs in the ad network's service with SetInstance; the desktop build keeps
// the built-in one, which has no adverts at all: not supported, never ready, and a Show reports
// Failed at once. Callers never get null from Instance().
//
// Results arrive on the main thread (the service queues them there), possibly inside Show.
#include <functional>
#include <string_view>

namespace eng {

class RewardedVideo {
 public:
  enum class Result { Finished, Skipped, Failed };
  using ResultCallback = std::function<void(Result)>;

  RewardedVideo() = default;
  virtual ~RewardedVideo() = default;
  RewardedVideo(const RewardedVideo&) = delete;
  RewardedVideo& operator=(const RewardedVideo&) = delete;

  /// The device can show adverts of this service at all.
  virtual bool IsSupported() const = 0;
  virtual bool IsInitialized() const = 0;
  /// Connects to the ad network with the game's identifier there; testMode asks for test adverts.
  virtual void Initialize(std::string_view gameId, bool testMode) = 0;
  /// An advert is loaded for the placement (empty: the service's default placement).
  virtual bool IsReady(std::string_view placement = {}) const = 0;
  /// Plays the placement's advert (empty: the default one); onResult is called exactly once.
  virtual void Show(std::string_view placement, ResultCallback onResult) = 0;

  /// The current service: the one last set, else the desktop one.
  static RewardedVideo& Instance();
  /// Null puts the desktop service back. The service is not owned and must outlive its use.
  static void SetInstance(RewardedVideo* service);

 private:
  static RewardedVideo* s_instance;
};

/// No adverts: what a desktop has.
class DesktopRewardedVideo final : public RewardedVideo {
 public:
  bool IsSupported() const override { return false; }
  bool IsInitialized() const override { return false; }
  void Initialize(std::string_view /*gameId*/, bool /*testMode*/) override {}
  bool IsReady(std::string_view /*placement*/ = {}) const override { return false; }
  void Show(std::string_view placement, ResultCallback onResult) override;
};

}  // namespace eng
