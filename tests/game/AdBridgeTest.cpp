// The ad bridge on its own: start-up, the spacing of interstitials, the development build, the
// rating gate with its stored first launch, host messages and the results of service videos.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Preferences.h"
#include "game/services/Base.h"
#include "game/ui/RatePopup.h"
#include "tests/game/AdDoubles.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

class AdBridge : public testing::Test {
 protected:
  AdBridge() : m_dir(TempDir("ads")), m_prefs(m_dir.string()) { eng::Preferences::SetInstance(&m_prefs); }
  ~AdBridge() override {
    eng::Preferences::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  /// Builds the bridge and runs its start; the doubles made before it are what it finds.
  Base& Start() {
    Base& base = BuildAdBridge(scene);
    base.ratePopup = &rate;
    popup.SetActive(false);
    scene.FlushStarts();
    return base;
  }

  FakeClock clock;
  eng::Scene scene;
  eng::GameObject& popup = scene.CreateObject("RatePopup");
  RatePopup& rate = popup.AddComponent<RatePopup>();
  eng::Preferences& prefs() { return m_prefs; }

 private:
  std::filesystem::path m_dir;
  eng::Preferences m_prefs;
};

TEST_F(AdBridge, StartInitialisesTheServiceAndRecordsTheFirstLaunchOnce) {
  FakeRewardedVideo service;
  Start();
  EXPECT_EQ(service.initialisedWith, std::vector<std::string>{""});
  EXPECT_EQ(prefs().GetString("dateRate"), "2024-05-01T09:00:00Z");
  EXPECT_EQ(Base::instance, scene.Find("Base")->GetComponent<Base>());

  // A second launch a week later keeps the first date and does not initialise twice.
  scene.Destroy(*scene.Find("Base"));
  clock.Advance(7 * 86400);
  Start();
  EXPECT_EQ(service.initialisedWith.size(), 1u);
  EXPECT_EQ(prefs().GetString("dateRate"), "2024-05-01T09:00:00Z");
}

TEST_F(AdBridge, InterstitialsComeNoSoonerThan90SecondsApartCountedFromTheLastRequest) {
  RecordingHost host;
  Start();
  clock.Advance(10);
  Base::ShowInters("pause_click");
  EXPECT_TRUE(host.calls.empty());  // no ad and no "show_inters_" event

  clock.Advance(90);  // 100 s after launch
  Base::ShowInters("game_complete");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"log:show_inters_game_complete", "showInters"}));
  EXPECT_FALSE(Base::IsInterReady());

  clock.Advance(90);  // exactly 90 s: not yet more than
  Base::ShowInters("load_new_level");
  EXPECT_EQ(host.calls.size(), 2u);
  clock.Advance(1);
  Base::ShowInters("load_new_level");
  EXPECT_TRUE(host.Sent("log:show_inters_load_new_level"));
  EXPECT_EQ(host.calls.size(), 4u);
}

TEST_F(AdBridge, WithoutAHostNoInterstitialTimeIsRecorded) {
  Start();
  clock.Advance(100);
  Base::ShowInters("pause_click");
  EXPECT_TRUE(Base::IsInterReady());  // nothing reached a host, so the clock did not restart
}

TEST_F(AdBridge, ADevelopmentBuildRequestsNeitherInterstitialsNorBanners) {
  RecordingHost host;
  Start();
  clock.Advance(500);
  const bool built = IsDevelopmentBuild();
  SetDevelopmentBuild(true);
  Base::ShowInters("game_complete");
  Base::ShowBanner();
  Base::HideBanner();
  SetDevelopmentBuild(false);
  EXPECT_TRUE(host.calls.empty());

  Base::ShowBanner();
  Base::HideBanner();
  SetDevelopmentBuild(built);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"log:load_and_show_banner", "showBanner", "log:hide_banner_inapp",
                                                  "hideBanner"}));
}

TEST_F(AdBridge, RatingPopupOpensADayAfterFirstLaunchRightAfterAnInterstitialUntilRated) {
  struct Case {
    const char* name;
    const char* dateRate;  // null: what the start stored
    int secondsLater;
    bool interJustShown;
    bool rated;
    bool opens;
  };
  const Case cases[] = {
      {"a day and a second, after an interstitial", nullptr, 86401, true, false, true},
      {"a day exactly", nullptr, 86400, true, false, false},
      {"an interstitial is due, none was shown", nullptr, 86401, false, false, false},
      {"already rated", nullptr, 86401, true, true, false},
      {"an old stored date", "2020-01-01T00:00:00Z", 0, true, false, true},
      {"a date in another form", "Wed May  1 09:00:00 2024", 86401, true, false, false},
      {"a number where the text should be", "", 86401, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost host;
    prefs().DeleteAll();
    Base& base = Start();
    if (c.dateRate && *c.dateRate) prefs().SetString("dateRate", c.dateRate);
    if (c.dateRate && !*c.dateRate) prefs().SetInt("dateRate", 20240501);
    if (c.rated) prefs().SetInt("rated", 4);
    clock.Advance(c.secondsLater);
    if (c.interJustShown) Base::ShowInters("game_complete");
    base.ShowRatePopup();
    EXPECT_EQ(popup.ActiveSelf(), c.opens);
    if (c.dateRate && !c.opens) {
      // An unreadable date is replaced by now, so the wait starts again instead of never ending.
      EXPECT_EQ(ParseDateText(prefs().GetString("dateRate")), clock.now);
    }
    popup.SetActive(false);
    scene.Destroy(base.gameObject());
  }
}

TEST_F(AdBridge, HostMessagesSetReadinessAndGrantTheReward) {
  Base& base = Start();
  int rewards = 0;
  Base::ShowRewarded([&] { ++rewards; });
  struct Step {
    const char* message;
    bool readyAfter;
    int rewardsAfter;
  };
  const Step steps[] = {{"ready", true, 0},   {"started", true, 0}, {"finished", true, 1},
                        {"closed", false, 1}, {"", false, 1},       {"finished", false, 2}};
  eng::LogCapture log;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    base.OnRewardedResult(s.message);
    EXPECT_EQ(Base::IsRewardReady(), s.readyAfter);
    EXPECT_EQ(rewards, s.rewardsAfter);
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 6);  // every message is logged
}

TEST_F(AdBridge, ServiceVideosComeFirstAndTheHostIsTheFallback) {
  FakeRewardedVideo service;
  RecordingHost host;
  Base& base = Start();
  int rewards = 0;

  // Neither has a video: the host is asked anyway only when it said it had one.
  base.ShowRewardedService([&] { ++rewards; });
  EXPECT_EQ(host.calls, std::vector<std::string>{"log:show_reward_all"});
  base.OnRewardedResult("ready");
  base.ShowRewardedService([&] { ++rewards; });
  EXPECT_TRUE(host.Sent("showReward"));

  // The service has one: it plays instead, and only its end decides.
  host.calls.clear();
  service.ready = true;
  EXPECT_TRUE(base.IsRewardReadyService());
  struct Case {
    eng::RewardedVideo::Result result;
    int rewardsAfter;
  };
  for (const Case c : {Case{eng::RewardedVideo::Result::Skipped, 0}, Case{eng::RewardedVideo::Result::Failed, 0},
                       Case{eng::RewardedVideo::Result::Finished, 1}}) {
    base.ShowRewardedService([&] { ++rewards; });
    service.End(c.result);
    EXPECT_EQ(rewards, c.rewardsAfter);
  }
  EXPECT_EQ(service.shown, (std::vector<std::string>(3, "rewardedVideo")));
  EXPECT_FALSE(host.Sent("showReward"));
  EXPECT_TRUE(host.Sent("log:show_reward_service"));

  // A skip reaches the skip callback of the request that registered one, and only that one.
  int skips = 0;
  Base::ShowRewarded([] {}, [&] { ++skips; });
  base.AdCallbackhanler(eng::RewardedVideo::Result::Skipped);
  Base::ShowRewarded([] {});
  base.AdCallbackhanler(eng::RewardedVideo::Result::Skipped);
  EXPECT_EQ(skips, 1);
}

TEST(AdDates, StoredTextReadsBackAndOtherTextsAreRefused) {
  const Base::TimePoint t = std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} + std::chrono::hours{23} +
                            std::chrono::minutes{59} + std::chrono::seconds{58};
  EXPECT_EQ(DateText(t), "2024-02-29T23:59:58Z");
  EXPECT_EQ(ParseDateText(DateText(t)), t);
  for (const char* bad :
       {"", "2023-02-29T00:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01 09:00:00Z", "2024-05-01T09:00:00",
        "2024-05-01T09:00:00Z ", "+024-05-01T09:00:00Z", "5/1/2024 9:00:00 AM"})
    EXPECT_FALSE(ParseDateText(bad).has_value()) << bad;
}

TEST(AdDefaults, TheDesktopHasNoAdvertsAndNoHost) {
  eng::RewardedVideo& service = eng::RewardedVideo::Instance();
  EXPECT_FALSE(service.IsSupported());
  EXPECT_FALSE(service.IsReady());
  int failed = 0;
  service.Show("rewardedVideo",
               [&](eng::RewardedVideo::Result r) { failed += r == eng::RewardedVideo::Result::Failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(HostActivity::Instance(), nullptr);
}

}  // namespace
}  // namespace lumbro::test
