#pragma once
// The phone's host activity: the game's native layer, which shows interstitials, banners and
// its own rewarded videos and sends analytics. The game reaches it by method name with at most
// one text argument; its answers come back as messages to the ad bridge (Base::OnRewardedResult).
// The desktop build has no host activity: Instance() is null there and callers skip the call.
#include <string_view>

namespace lumbro {

class HostActivity {
 public:
  HostActivity() = default;
  virtual ~HostActivity() = default;
  HostActivity(const HostActivity&) = delete;
  HostActivity& operator=(const HostActivity&) = delete;

  /// Invokes a method of the activity; an empty arg means the method takes none.
  virtual void Call(std::string_view method, std::string_view arg = {}) = 0;

  /// The running activity, or null (desktop). Not owned.
  static HostActivity* Instance() { return s_instance; }
  static void SetInstance(HostActivity* host) { s_instance = host; }

 private:
  static inline HostActivity* s_instance = nullptr;
};

}  // namespace lumbro
