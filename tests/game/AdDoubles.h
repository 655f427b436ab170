#pragma once
// Stand-ins for what a phone has and a desktop lacks: an advert service that is ready and
// finishes, skips or fails when the test says so; a host activity that records its calls; a
// wall clock the test moves. Each installs itself for its lifetime.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/RewardedVideo.h"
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

  /// "method", or "method:arg" when it had one.
  std::vector<std::string> calls;

  void Call(std::string_view method, std::string_view arg = {}) override {
    calls.push_back(arg.empty() ? std::string(method) : std::string(method) + ":" + std::string(arg));
  }
  bool Sent(std::string_view call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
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
