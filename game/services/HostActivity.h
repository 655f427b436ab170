#pragma once
// The phone's host activity: the game's native layer, which shows interstitials, banners and
// its own rewarded videos, sends analytics and starts other apps. The game reaches it by method
// name with at most one text argument; its answers come back as messages to the ad bridge
// (Base::OnRewardedResult).
// The desktop build has no host activity: Instance() is null there and callers skip the call;
// for an app lookup that means "not installed" (OpenOtherApp then opens the store page).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumbro {

/// What the host's package manager hands out to start an installed app. The platform's own
/// object lives in native and is released when the last copy of the intent goes.
struct LaunchIntent {
  std::string packageId;
  std::shared_ptr<void> native;
};

class HostActivity {
 public:
  HostActivity() = default;
  virtual ~HostActivity() = default;
  HostActivity(const HostActivity&) = delete;
  HostActivity& operator=(const HostActivity&) = delete;

  /// Invokes a method of the activity; an empty arg means the method takes none.
  virtual void Call(std::string_view method, std::string_view arg = {}) = 0;
  /// The package manager's launch intent of an app; nullopt when it is not installed, has no
  /// launcher entry or the lookup failed.
  virtual std::optional<LaunchIntent> GetLaunchIntentForPackage(std::string_view packageId) = 0;
  /// Starts an activity with the intent; false when the platform refused.
  virtual bool StartActivity(const LaunchIntent& intent) = 0;

  /// The running activity, or null (desktop). Not owned.
  static HostActivity* Instance() { return s_instance; }
  static void SetInstance(HostActivity* host) { s_instance = host; }

 private:
  static inline HostActivity* s_instance = nullptr;
};

}  // namespace lumbro
