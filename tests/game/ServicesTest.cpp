// The services around the ad bridge: the back key on a rated popup, the interstitial gap from the
// remote settings, the identifiers file, the other app's promotion (and that no play key ever
// reaches it), the short-name bridge and the empty shells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/services/Base.h"
#include "game/services/FacebookController.h"
#include "game/services/GA.h"
#include "game/services/GoogleMobileAdsManager.h"
#include "game/services/NewBase.h"
#include "game/services/OpenOtherApp.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/PageManager.h"
#include "game/ui/RatePopup.h"
#include "tests/game/AdDoubles.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

// Seconds handed to Scene::Tick for one step, at sixty frames a second.
constexpr float kFrame = 1.f / 60.f;
const std::string kShippedSettings = LUMBRO_ASSET_DIR "/Settings/services.json";

// Binary mode keeps the bytes as they are, which matters because the identifier cases search this
// text for a pattern that spans a line break. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
// If parsing fails, the caller goes on with default settings and the test is already marked as
// failed with the parser's reason.
ServiceSettings Shipped() {
  std::string why;
  std::optional<ServiceSettings> settings = ServiceSettings::Parse(ReadFile(kShippedSettings), why);
  EXPECT_TRUE(settings) << why;
  return settings.value_or(ServiceSettings{});
}

/// A bare scene with a preferences folder, an input and the shipped identifiers.
class Services : public testing::Test {
 protected:
  // m_dir is declared before m_prefs and so is built first; the preferences need its path. The
  // instances set here point at members of this fixture, so they are valid only while it lives.
  Services() : m_dir(TempDir("services")), m_prefs(m_dir.string()) {
    eng::Preferences::SetInstance(&m_prefs);
    eng::Input::SetInstance(&input);
    ServiceSettings::SetCurrent(Shipped());
  }
  // This body runs before any member is destroyed, so the global pointers are already null when
  // the preferences, the scene and the input go away. No later test can reach a dead fixture
  // through them.
  ~Services() override {
    ServiceSettings::SetCurrent(std::nullopt);
    eng::Input::SetInstance(nullptr);
    eng::Preferences::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  /// One frame with the key pressed in it.
  void PressFrame(eng::Key key) {
    // The press is set after BeginFrame so that it belongs to the frame being ticked. The release
    // goes into a further frame that is not ticked here, which leaves the key up for the next
    // call.
    input.BeginFrame();
    input.SetKey(key, true);
    scene.Tick(kFrame);
    input.BeginFrame();
    input.SetKey(key, false);
  }
  // Replaces whatever the file held. The stream is a temporary, so the text is flushed and the
  // file closed by the end of the statement, and a bridge started on the next line can read it.
  void WriteRemoteFile(const std::string& text) {
    std::ofstream(m_dir / std::string(eng::FileRemoteSettings::kFileName), std::ios::binary) << text;
  }
  eng::Preferences& prefs() { return m_prefs; }

  FakeClock clock;
  eng::Input input;
  eng::Scene scene;

 private:
  std::filesystem::path m_dir;
  eng::Preferences m_prefs;
};

// ---------------------------------------------------------------- the back key

TEST_F(Services, TheBackKeyClosesTheRatingPopupOnlyOnceARatingIsStored) {
  // Closing needs both conditions at once: a stored rating and the Escape key. Each bridge class
  // gets the rated and the unrated case, so the two implementations are held to the same rule.
  struct Case {
    const char* name;
    bool shortNames;  // NewBase::Base instead of Base
    bool rated;
    eng::Key key;
    bool closes;
  };
  const Case cases[] = {
      {"rated, back", false, true, eng::Key::Escape, true},
      {"not rated, back", false, false, eng::Key::Escape, false},
      {"rated, another key", false, true, eng::Key::Space, false},
      {"short names: rated, back", true, true, eng::Key::Escape, true},
      {"short names: not rated, back", true, false, eng::Key::Escape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::GameObject& popupObject = scene.CreateObject("RatePopup");
    RatePopup& popup = popupObject.AddComponent<RatePopup>();
    // Inactive before the starts are flushed, so that SetActive(true) below is a real opening
    // rather than a repeat of the state it already has.
    popupObject.SetActive(false);
    eng::GameObject& bridge = scene.CreateObject("Base");
    if (c.shortNames)
      bridge.AddComponent<NewBase::Base>().ratePopup = &popup;
    else
      bridge.AddComponent<Base>().ratePopup = &popup;
    scene.FlushStarts();

    popupObject.SetActive(true);  // opening forgets an earlier rating
    // The rating has to be stored after the opening. The other way round the opening would drop
    // it, and the rated rows would behave like unrated ones.
    if (c.rated) prefs().SetInt("rated", 2);
    scene.Tick(kFrame);
    EXPECT_TRUE(popupObject.ActiveSelf()) << "no key, no close";
    PressFrame(c.key);
    EXPECT_EQ(!popupObject.ActiveSelf(), c.closes);

    // Each round builds objects with the same names, so the old pair is destroyed and a tick run
    // before the next one begins. DeleteAll keeps a rating stored by one row out of the following
    // row.
    scene.Destroy(bridge);
    scene.Destroy(popupObject);
    scene.Tick(kFrame);
    prefs().DeleteAll();
  }
}

// ---------------------------------------------------------------- the interstitial gap

TEST_F(Services, TheGapComesFromThePlatformsRemoteSettingsWithinItsRange) {
  using Kind = eng::RemoteValue::Kind;
  // A row is one answer of the remote source, the gap the bridge must end up with, and how many
  // warnings it may log on the way.
  struct Case {
    const char* name;
    std::optional<eng::RemoteValue> value;  // nullopt: the source has no such key
    int expected;
    int warnings;
  };
  auto number = [](int64_t n) { return eng::RemoteValue{Kind::Int, n, {}}; };
  // Both ends of the range are accepted and one step beyond either falls back to 90. A key the
  // source lacks counts as a fault and warns, while a default RemoteValue means that no answer has
  // arrived yet: it gives the same 90 but stays silent.
  const Case cases[] = {
      {"a valid gap", number(120), 120, 0},
      {"the least gap", number(kAdCountTimeMin), kAdCountTimeMin, 0},
      {"the longest gap", number(kAdCountTimeMax), kAdCountTimeMax, 0},
      {"missing", std::nullopt, 90, 1},
      {"not a number", eng::RemoteValue{Kind::Invalid, 0, "is the text \"soon\", not a number"}, 90, 1},
      {"negative", number(-30), 90, 1},
      {"zero", number(0), 90, 1},
      {"one below the least", number(kAdCountTimeMin - 1), 90, 1},
      {"one past the longest", number(kAdCountTimeMax + 1), 90, 1},
      {"huge", number(std::numeric_limits<int64_t>::max()), 90, 1},
      {"nothing fetched yet", eng::RemoteValue{}, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source and the log capture must both exist before FlushStarts, because the bridge reads
    // its gap when it starts and any warning is logged then.
    FakeRemoteSettings remote;
    if (c.value) remote.values["AdCountTime"] = *c.value;
    eng::LogCapture log;
    Base& base = BuildAdBridge(scene);
    scene.FlushStarts();
    // AdCountTime is static and outlives each bridge. The "missing" row follows the longest gap,
    // so it sees 90 only if the earlier value has been replaced.
    EXPECT_EQ(Base::AdCountTime, c.expected);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings);
    if (c.warnings) {
      EXPECT_TRUE(log.Contains("AdCountTime"));
    }
    scene.Destroy(base.gameObject());
    scene.Tick(kFrame);
  }
}

TEST_F(Services, OnTheDesktopTheGapComesFromAFileInTheUserFolderReadAtStart) {
  struct Case {
    const char* name;
    const char* file;  // null: no file
    int expected;
    int warnings;
    const char* says;
  };
  // Numbers are judged by value, not by spelling: 120.0 passes as 120, while 92.5 is refused.
  // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one,
  // so it must be reported as too large instead of wrapping to -1. Having no file at all is normal
  // on the desktop: it is logged, but not as a warning.
  const Case cases[] = {
      {"no file", nullptr, 90, 0, "no remote settings"},
      {"a valid gap", R"({"AdCountTime": 150})", 150, 0, ""},
      {"no such key", R"({"Other": 5})", 90, 1, "have no \"AdCountTime\""},
      {"a text", R"({"AdCountTime": "150"})", 90, 1, "not a number"},
      {"a fraction", R"({"AdCountTime": 92.5})", 90, 1, "not a whole number"},
      {"negative", R"({"AdCountTime": -90})", 90, 1, "outside 10 to 3600"},
      {"written with a point", R"({"AdCountTime": 120.0})", 120, 0, ""},
      {"huge", R"({"AdCountTime": 1e30})", 90, 1, "too large"},
      {"past 64 bits", R"({"AdCountTime": 99999999999999999999})", 90, 1, "too large"},
      {"past signed 64 bits", R"({"AdCountTime": 18446744073709551615})", 90, 1, "too large"},
      {"not JSON", "AdCountTime=150", 90, 1, "is not JSON"},
      {"not an object", "[150]", 90, 1, "is not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round ends by leaving a file with 600 in the folder. Removing it first lets a row
    // without a file stand anywhere in the list; on the first round there is nothing to remove and
    // the call just returns false.
    std::filesystem::remove(prefs().Folder() + "/" + std::string(eng::FileRemoteSettings::kFileName));
    if (c.file) WriteRemoteFile(c.file);
    eng::LogCapture log;
    Base& base = BuildAdBridge(scene);
    scene.FlushStarts();
    EXPECT_EQ(Base::AdCountTime, c.expected);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings);
    EXPECT_TRUE(log.Contains(c.says)) << (log.Lines().empty() ? "" : log.Lines().back().text);

    // Read once: a later edit waits for the next start.
    WriteRemoteFile(R"({"AdCountTime": 600})");
    // The gap must be exceeded, not just reached: with 150 s the ad is not ready at 150 and is
    // ready at 151. Being ready then also proves that the 600 written above was not picked up.
    clock.Advance(c.expected);
    EXPECT_FALSE(Base::IsInterReady());
    clock.Advance(1);
    EXPECT_TRUE(Base::IsInterReady());
    scene.Destroy(base.gameObject());
    scene.Tick(kFrame);
  }
}

// ---------------------------------------------------------------- identifiers

TEST(ServiceIdentifiers, TheShippedFileReadsAndBrokenOnesAreRefusedWithTheirFault) {
  const ServiceSettings shipped = Shipped();
  EXPECT_EQ(shipped.AdAccountGameId.size(), 7u);
  EXPECT_EQ(shipped.StorePageOf(shipped.OtherAppPackageId),
            "https://play.google.com/store/apps/details?id=com.quillon.tamborel");

  const std::string good = ReadFile(kShippedSettings);
  // Changes the first match only. A pattern that is no longer in the shipped file fails the test
  // by name; otherwise the unchanged, valid text would reach the parser and the failure would
  // point at the wrong place.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string json;
    const char* why;
  };
  // Each row breaks one thing in otherwise valid text, and the reason must name that fault. The
  // same seven digits stand in more than one field, so the six-digit row includes the line break
  // and the start of the next key to pick its field; it therefore depends on the file's layout and
  // indentation. The ampersand row matters because the package is put into a store address, where
  // that character would begin another query parameter.
  const Case cases[] = {
      {"not JSON", "{", "not JSON"},
      {"a list", "[]", "not a JSON object"},
      {"no game id", replaced("\"rewardedVideoGameId\"", "\"gameId\""), "no \"rewardedVideoGameId\""},
      {"a number for an id", replaced("\"adAccountGameId\": \"5203117\"", "\"adAccountGameId\": 5203117"),
       "\"adAccountGameId\" is not a string"},
      {"six digits", replaced("\"5203117\",\n  \"store", "\"520311\",\n  \"store"), "seven digits"},
      {"an id with a space", replaced("\"rewardedVideoGameId\": \"5203117\"", "\"rewardedVideoGameId\": \"52 03\""),
       "rewardedVideoGameId"},
      {"test mode as text", replaced("\"rewardedVideoTestMode\": true", "\"rewardedVideoTestMode\": \"yes\""),
       "true or false"},
      {"a store page of another scheme", replaced("https://play", "file://play"), "storeAppPage"},
      {"a store page without the id key", replaced("details?id=", "details?pkg="), "storeAppPage"},
      {"a package that adds a query", replaced("com.quillon.tamborel", "com.quillon&x=1"), "otherAppPackageId"},
      {"a package of one part", replaced("com.lumbro.game", "lumbro"), "gamePackageId"},
      {"a package part from a digit", replaced("com.lumbro.game", "com.1umbro.game"), "gamePackageId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(ServiceSettings::Parse(c.json, why).has_value());
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// ---------------------------------------------------------------- the other app

TEST_F(Services, OpenStartsTheOtherAppWhenInstalledAndElseOpensItsStorePageOncePerPress) {
  const std::string store = "https://play.google.com/store/apps/details?id=com.quillon.tamborel";
  const std::string lookup = "lookup:com.quillon.tamborel", start = "start:com.quillon.tamborel";
  // A press first looks the package up, starts it only if it was found, and opens the store page
  // if either step fails. Only a refused start is worth a warning; an app that is not installed is
  // an ordinary case.
  struct Case {
    const char* name;
    bool host, installed, startFails;
    std::vector<std::string> calls;  // of the host, for one press
    bool storeOpens;
    int warnings;
  };
  const std::vector<Case> cases = {
      {"installed", true, true, false, {lookup, start}, false, 0},
      {"not installed", true, false, false, {lookup}, true, 0},
      {"installed, but the start is refused", true, true, true, {lookup, start}, true, 1},
      {"no host (desktop)", false, false, false, {}, true, 0},
  };
  // One component serves all rows, although each row makes a new opener and host after it. Open
  // must therefore find them at the moment of the press and not keep them from an earlier one.
  OpenOtherApp& other = scene.CreateObject("OpenOtherApp").AddComponent<OpenOtherApp>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOpener opener;
    // Nothing passes the host to Open, so constructing one is what makes it reachable. Leaving the
    // optional empty plays the desktop, where there is no host to ask.
    std::optional<RecordingHost> host;
    if (c.host) {
      host.emplace();
      if (c.installed) host->installed.insert("com.quillon.tamborel");
      host->startFails = c.startFails;
    }
    eng::LogCapture log;
    // Two presses must give the whole sequence twice. A remembered lookup result or a page opened
    // only the first time would show up as a shorter list.
    other.Open();
    other.Open();
    std::vector<std::string> twice = c.calls;
    twice.insert(twice.end(), c.calls.begin(), c.calls.end());
    if (host) {
      EXPECT_EQ(host->calls, twice);
      EXPECT_EQ(host->liveIntents(), 0) << "the intents are released after each press";
    }
    const std::vector<std::string> pages =
        c.storeOpens ? std::vector<std::string>{store, store} : std::vector<std::string>{};
    EXPECT_EQ(opener.opened, pages);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2 * c.warnings);
  }

  // Without readable identifiers nothing opens, and the error says why.
  RecordingOpener opener;
  ServiceSettings::SetCurrent(std::nullopt);  // and no asset store to read them from
  eng::LogCapture log;
  other.Open();
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(log.Contains("no asset store to read Settings/services"));
}

// ---------------------------------------------------------------- the short-name bridge

TEST_F(Services, TheShortNameBridgeSpeaksSAndLAndPlaysOnlyTheServicesVideos) {
  // Both doubles are made before FlushStarts, since the bridge initialises the video service from
  // its start. The list of identifiers must hold exactly one entry, so a second initialisation
  // would fail as well.
  FakeRewardedVideo service;
  RecordingHost host;
  eng::GameObject& popupObject = scene.CreateObject("RatePopup");
  RatePopup& popup = popupObject.AddComponent<RatePopup>();
  popupObject.SetActive(false);
  NewBase::Base& bridge = scene.CreateObject("NewBase").AddComponent<NewBase::Base>();
  bridge.ratePopup = &popup;
  scene.FlushStarts();
  EXPECT_EQ(service.initialisedWith, std::vector<std::string>{"5203117"});
  EXPECT_FALSE(prefs().HasKey("dateRate"));
  EXPECT_EQ(NewBase::Base::_instance, &bridge);

  // 180 s by default, not 90.
  clock.Advance(100);
  // At 100 s a gap of 90 would already let the ad through, so the empty call list tells the two
  // defaults apart. The next 81 s bring the total to 181, just past 180.
  NewBase::Base::ShowInters();
  EXPECT_TRUE(host.calls.empty());
  clock.Advance(81);
  NewBase::Base::ShowInters();
  NewBase::Base::LogEvent("level_done");
  // The host receives "s" for the interstitial and "l:" followed by the name for an event. Showing
  // the ad starts the wait again, which is why it is not ready right afterwards.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"s", "l:level_done"}));
  EXPECT_FALSE(NewBase::Base::IsInterReady());

  // The popup opens whenever asked, rated or not.
  prefs().SetInt("rated", 4);
  bridge.ShowRatePopup();
  EXPECT_TRUE(popupObject.ActiveSelf());

  // No video from the service: nothing plays and the host is not asked.
  host.calls.clear();
  int rewards = 0, skips = 0;
  // The service has no video yet, so this request must run neither callback. The final counts of
  // one reward and one skip cover it too: they come from the two later requests, one ended as
  // Skipped and one as Finished.
  bridge.ShowRewarded([&] { ++rewards; }, [&] { ++skips; });
  EXPECT_TRUE(service.shown.empty());
  service.ready = true;
  EXPECT_TRUE(NewBase::Base::IsRewardReady());
  bridge.ShowRewarded([&] { ++rewards; }, [&] { ++skips; });
  service.End(eng::RewardedVideo::Result::Skipped);
  bridge.ShowRewarded([&] { ++rewards; }, [&] { ++skips; });
  service.End(eng::RewardedVideo::Result::Finished);
  EXPECT_EQ(service.shown, (std::vector<std::string>{"", ""}));  // the default placement
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(skips, 1);
  EXPECT_TRUE(host.calls.empty()) << "no host fallback and no event";
}

// ---------------------------------------------------------------- the shells

TEST_F(Services, TheShellsDoNothingButTheHideHandlerHoldsTheGame) {
  // The host, the opener and the log capture are there to record any stray effect of the calls
  // below.
  RecordingHost host;
  RecordingOpener opener;
  eng::LogCapture log;
  GA& ga = scene.CreateObject("GA").AddComponent<GA>();
  auto& social = scene.CreateObject("FacebookController").AddComponent<FacebookController>();
  auto& ads = scene.CreateObject("GoogleMobileAdsManager").AddComponent<GoogleMobileAdsManager>();
  scene.FlushStarts();
  EXPECT_EQ(GA::Ins, &ga);
  EXPECT_EQ(GoogleMobileAdsManager::Ins, &ads);
  // Unlike the other two shells, this one leaves its static instance unset after its start.
  EXPECT_EQ(FacebookController::Ins, nullptr);

  ga.LogScreen("HomePage");
  social.LoginFacebook();
  social.ShareLink();
  social.ShareImage();
  social.InviteFriend();
  social.InitCallback();
  ads.RequestBanner();
  ads.ShowBanner();
  ads.HideBanner();
  ads.RequestInterstitial();
  ads.ShowInterstitial();
  ads.RequestRewardBasedVideo();
  ads.ShowRewardBasedVideo();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(log.Lines().empty());
  // This handler does write to the log, so it is called only after the log has been checked to be
  // empty.
  ads.HandleAdLoaded(nullptr, {});
  EXPECT_TRUE(log.Contains("HandleAdLoaded event received."));

  // The argument tells whether the game is shown: false stops scene time with a scale of 0, and
  // true sets it back to 1.
  social.OnHideGame(false);
  EXPECT_EQ(scene.time().timeScale, 0.f);
  social.OnHideGame(true);
  EXPECT_EQ(scene.time().timeScale, 1.f);

  // The static instances must be cleared when their objects go, or later code would follow a
  // pointer to a destroyed component. The tick lets the destruction take effect before they are
  // checked.
  scene.Destroy(ga.gameObject());
  scene.Destroy(ads.gameObject());
  scene.Tick(kFrame);
  EXPECT_EQ(GA::Ins, nullptr);
  EXPECT_EQ(GoogleMobileAdsManager::Ins, nullptr);
}

// ---------------------------------------------------------------- in the whole game

class ServicesInGame : public GameFixture {
 protected:
  GameSceneSettings SceneSettings() const override {
    GameSceneSettings s;
    s.startPage = "HomePage";
    return s;
  }
  void SetUp() override {
    // This has to come before the base SetUp, which builds the scene and runs its starts. Settings
    // left in place would be used directly, and the path through the asset store would go
    // untested.
    ServiceSettings::SetCurrent(std::nullopt);  // the shipped file, through the asset store
    GameFixture::SetUp();
  }

  FakeRewardedVideo service;  // made before the scene, so its starts find them
  RecordingHost host;
  RecordingOpener opener;
};

TEST_F(ServicesInGame, TheServiceIsConnectedOnceWithTheGamesIdentifier) {
  EXPECT_EQ(service.initialisedWith, std::vector<std::string>{"5203117"});
}

TEST_F(ServicesInGame, OnlyTheMoreGamesButtonOpensTheOtherAppAndTheSpaceKeyNever) {
  // With keys reaching the interface, Space has a real chance to trigger a button, which is what
  // the checks below must rule out.
  RouteKeysToUi();
  // Space on the title page, held and tapped, then in play, jumping.
  Frames(5);
  for (int i = 0; i < 3; ++i) {
    Press(eng::Key::Space);
    Frames(3);
  }
  Hold(eng::Key::Space);
  Frames(30);
  Hold(eng::Key::Space, false);
  PlayMap(AsciiMap({"....................", "S...................", "####################"}));
  Settle();
  for (int i = 0; i < 10; ++i) {
    Press(eng::Key::Space);
    Frames(40);
  }
  EXPECT_TRUE(opener.opened.empty());
  // The host may receive other calls during play, so the list need not be empty. rfind with
  // position 0 can match only at the start of the string, which makes this a test for the
  // "lookup:" prefix, the first thing a press of the other app's button would send.
  for (const std::string& call : host.calls) EXPECT_EQ(call.rfind("lookup:", 0), std::string::npos) << call;

  // The button does, once per press.
  Rebuild();
  std::string why;
  // The tap must land for the rest to mean anything, so this stops the test and prints why the
  // page manager refused it.
  ASSERT_TRUE(world.pages->Tap("ButtonMoreGames", &why)) << why;
  Frames(15);
  // The host has no installed package here, so the press ends at the store page. Comparing the
  // whole list catches a second opening as well as a missing one.
  EXPECT_EQ(opener.opened,
            std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.quillon.tamborel"});
}

}  // namespace
}  // namespace lumbro::test
