#pragma once
// Stand-ins for what a phone has and a desktop lacks: an advert service that is ready and
// finishes, skips or fails when the test says so; a host activity that records its calls and
// has the apps the test installs; remote settings the test fills; a wall clock the test moves;
// a URL opener that only records. Each installs itself for its lifetime.
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RemoteSettings.h"
#include "engine/platform/RewardedVideo.h"
#include "engine/platform/UrlOpener.h"
#include "game/services/Base.h"
#include "game/services/HostActivity.h"

namespace lumbro::test {

class FakeRewardedVideo final : public eng::RewardedVideo {
 public:
  FakeRewardedVideo() { SetInstance(this); }
  ~FakeRewardedVideo() override { SetInstance(nullptr); }

  bool supported = true;
  bool initialized = false;
  bool ready = false;
  std::vector<std::string> initialisedWith;  ///< game ids
  std::vector<std::string> shown;            ///< placements
  bool showing = false;

  bool IsSupported() const override { return supported; }
  bool IsInitialized() const override { return initialized; }
  void Initialize(std::string_view gameId, bool /*testMode*/) override {
    initialized = true;
    initialisedWith.emplace_back(gameId);
  }
  bool IsReady(std::string_view /*placement*/ = {}) const override { return ready && !showing; }
  void Show(std::string_view placement, ResultCallback onResult) override {
    shown.emplace_back(placement);
    showing = true;
    m_pending = std::move(onResult);
  }
  /// The video that is playing ends this way.
  void End(Result result) {
    showing = false;
    ResultCallback callback = std::move(m_pending);
    m_pending = nullptr;
    if (callback) callback(result);
  }

 private:
  ResultCallback m_pending;
};

class RecordingHost final : public HostActivity {
 public:
  RecordingHost() { SetInstance(this); }
  ~RecordingHost() override { SetInstance(nullptr); }

  /// "method", or "method:arg" when it had one; app lookups as "lookup:package", starts as
  /// "start:package".
  std::vector<std::string> calls;
  /// Packages with a launcher entry.
  std::set<std::string, std::less<>> installed;
  /// StartActivity refuses.
  bool startFails = false;
  /// Intents handed out and not yet released.
  int liveIntents() const { return static_cast<int>(m_intent.use_count()) - 1; }

  void Call(std::string_view method, std::string_view arg = {}) override {
    calls.push_back(arg.empty() ? std::string(method) : std::string(method) + ":" + std::string(arg));
  }
  std::optional<LaunchIntent> GetLaunchIntentForPackage(std::string_view packageId) override {
    calls.push_back("lookup:" + std::string(packageId));
    if (!installed.contains(packageId)) return std::nullopt;
    return LaunchIntent{std::string(packageId), m_intent};
  }
  bool StartActivity(const LaunchIntent& intent) override {
    calls.push_back("start:" + intent.packageId);
    return !startFails;
  }
  bool Sent(std::string_view call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

 private:
  std::shared_ptr<int> m_intent = std::make_shared<int>(0);  // stands for the platform's object
};

class FakeRemoteSettings final : public eng::RemoteSettings {
 public:
  FakeRemoteSettings() { SetInstance(this); }
  ~FakeRemoteSettings() override { SetInstance(nullptr); }

  std::map<std::string, eng::RemoteValue, std::less<>> values;
  eng::RemoteValue GetInt(std::string_view key) const override {
    const auto it = values.find(key);
    if (it != values.end()) return it->second;
    eng::RemoteValue missing;
    missing.kind = eng::RemoteValue::Kind::Missing;
    return missing;
  }
};

/// Records the pages that would open and opens none.
class RecordingOpener final {
 public:
  RecordingOpener() {
    eng::SetUrlOpener([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
  }
  ~RecordingOpener() { eng::SetUrlOpener(nullptr); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  std::vector<std::string> opened;
};

class FakeClock final {
 public:
  FakeClock() {
    Base::Clock = [this] { return now; };
  }
  ~FakeClock() { Base::Clock = nullptr; }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  Base::TimePoint now = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + std::chrono::hours{9};
  void Advance(int seconds) { now += std::chrono::seconds(seconds); }
};

}  // namespace lumbro::test
