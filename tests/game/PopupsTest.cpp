// The rating popup (pop-in and pop-out, stars, the stored choice, the store page, the close a
// second after thanking) and the view-an-ad popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/level/GameMap.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/GamePage.h"
#include "game/ui/PopupViewAds.h"
#include "game/ui/Popups.h"
#include "game/ui/RatePopup.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

// Opens the rating and view-an-ad popups in a running scene, taps their buttons by name through
// the canvas and steps frames until their effects have ended. The rating tests build a small scene
// of their own and install their preferences, assets and URL recorder for the whole process, so
// these must be taken out again before the objects go. The ad tests use the full game fixture,
// because closing that popup clears the level and opens the game's end panel.
constexpr float kFrame = 1.f / 60.f;
// Adds a half before the cast so that it rounds: a product landing just under 24 still gives 24
// frames, not 23.
int FramesOf(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

/// Records the URLs the game would open, so no test ever starts a browser.
class UrlRecorder final {
 public:
  // The installed function keeps a pointer to this object, and answers true as if the page had
  // opened.
  UrlRecorder() {
    eng::SetUrlOpener([this](std::string_view url) {
      urls.emplace_back(url);
      return true;
    });
  }
  // Taken out here, or a later open would write into a recorder that no longer exists.
  ~UrlRecorder() { eng::SetUrlOpener(nullptr); }
  // A copy would leave the opener pointing at the first object while its destructor removed the
  // opener for both.
  UrlRecorder(const UrlRecorder&) = delete;
  UrlRecorder& operator=(const UrlRecorder&) = delete;
  std::vector<std::string> urls;
};

class RatePopupTest : public testing::Test {
 protected:
  RatePopupTest() : m_dir(test::TempDir("rate")), m_prefs(m_dir.string()), m_assets(LUMBRO_ASSET_DIR) {
    eng::Preferences::SetInstance(&m_prefs);
    // The store page comes from the shipped settings.
    eng::AssetStore::SetInstance(&m_assets);
    ServiceSettings::SetCurrent(std::nullopt);
    // Something on the screen under the popup, to show the backdrop swallows taps.
    kit.WideButton(root.transform(), "Under", {0.5f, 0.5f}, {0, 0}, "UNDER").onClick = [this] { ++underTaps; };
    popup = &BuildRatePopup(kit, root.transform());
  }
  // This body runs before the members are destroyed, so the shared pointers are cleared while the
  // store and preferences still exist.
  ~RatePopupTest() override {
    eng::AssetStore::SetInstance(nullptr);
    eng::Preferences::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  void Seconds(float s) { Frames(FramesOf(s)); }
  void Open() {
    popup->gameObject().SetActive(true);
    Seconds(0.4f);  // the pop-in
  }
  // A failed ASSERT leaves only this helper; the test goes on, and its next checks fail too.
  void Tap(const std::string& name) {
    std::string why;
    ASSERT_TRUE(canvas.Tap(name, &why)) << why;
  }
  eng::Transform& Panel() { return *popup->popupChild; }
  // Counts from 0, while the names on the canvas count from 1: Star(3) is "Star4".
  eng::UIImage& Star(int i) {
    return *popup->rateStarBtn[static_cast<size_t>(i)]->gameObject().GetComponent<eng::UIImage>();
  }
  bool Lit(int i) { return Star(i).sprite == popup->ratedSpr && Star(i).color == popup->ratedColor; }
  bool ThanksShown() { return popup->thanksTransform->gameObject().ActiveSelf(); }
  eng::Preferences& prefs() { return m_prefs; }

 private:
  // Members are built in the order declared, and the preferences need the directory's path, so
  // this one stays first.
  std::filesystem::path m_dir;
  eng::Preferences m_prefs;
  eng::AssetStore m_assets;

 protected:
  UrlRecorder opened;
  int underTaps = 0;
  // The scene comes before the root object, its canvas and the kit, since each of those
  // initialisers uses something declared above it.
  eng::Scene scene;
  eng::GameObject& root = scene.CreateObject("Canvas");
  eng::Canvas& canvas = root.AddComponent<eng::Canvas>();
  UiKit kit{scene};
  RatePopup* popup = nullptr;
};

TEST_F(RatePopupTest, StartsClosedAndOpensWithAPopThatForgetsTheLastRating) {
  EXPECT_FALSE(popup->gameObject().ActiveSelf());
  ASSERT_GE(popup->rateStarBtn.size(), 5u);
  // A rating left from an earlier time; opening the popup must delete it at once, before any frame
  // has run.
  prefs().SetInt("rated", 4);
  popup->gameObject().SetActive(true);
  EXPECT_FALSE(prefs().HasKey("rated"));
  EXPECT_FALSE(ThanksShown());
  EXPECT_TRUE(popup->cancelBtn->ActiveSelf());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Lit(i)) << i;
  // The pop overshoots: 0.2 s up to 1.1, then 0.2 s back to 1, which is the 0.4 s that Open waits.
  Seconds(0.2f);
  EXPECT_NEAR(Panel().LocalScale().x, 1.1f, 1e-4f);
  Seconds(0.2f);
  EXPECT_NEAR(Panel().LocalScale().x, 1.f, 1e-4f);

  std::string why;
  EXPECT_FALSE(canvas.Tap("Under", &why)) << "the backdrop let a tap through";
  EXPECT_EQ(underTaps, 0);
}

// What is stored is the index, not the number of stars: "Star4" stores 3 and lights stars 0 to 3.
// The rows reuse one popup, so each also relies on the last having closed fully and on reopening
// to clear its stars.
TEST_F(RatePopupTest, AStarStoresItsIndexAndOnlyTheFifthOpensTheStore) {
  struct Case {
    const char* star;
    int index;
    std::vector<std::string> urls;
  };
  const std::vector<Case> cases = {
      {"Star1", 0, {}},
      {"Star4", 3, {}},
      {"Star5", 4, {"https://play.google.com/store/apps/details?id=com.lumbro.game"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.star);
    // The recorder keeps its list between rows, and a page opened earlier would count against this
    // one.
    opened.urls.clear();
    Open();
    Tap(c.star);
    EXPECT_EQ(prefs().GetInt("rated", -1), c.index);
    EXPECT_EQ(opened.urls, c.urls);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i <= c.index) << "star " << i;
    EXPECT_TRUE(ThanksShown());
    EXPECT_FALSE(popup->cancelBtn->ActiveSelf());
    Seconds(0.1f);
    EXPECT_NEAR(Star(c.index).transform().LocalScale().x, 0.8f, 1e-4f);  // the star's own pulse

    // 0.1 + 1.2 = 1.3 s after the tap: the second of thanks is over but the 0.4 s pop-out, due to
    // end at 1.4 s, is not. The next 0.3 s go past it.
    Seconds(1.2f);  // thanked for a second, then well into the pop-out
    EXPECT_TRUE(popup->gameObject().ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    EXPECT_NEAR(Panel().LocalScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Star(c.index).transform().LocalScale().x, 1.f, 1e-4f);
  }
}

// The second tap still lands on its button, so it is Rate that refuses it; calling Rate directly
// shows the same without the button. The first choice, index 2, stays stored.
TEST_F(RatePopupTest, ASecondStarAfterRatingIsIgnored) {
  Open();
  Tap("Star3");
  Tap("Star5");
  popup->Rate(4);
  EXPECT_EQ(prefs().GetInt("rated", -1), 2);
  EXPECT_TRUE(opened.urls.empty());
  EXPECT_FALSE(Lit(3));
  EXPECT_FALSE(Lit(4));
}

TEST_F(RatePopupTest, ReopeningUnlightsTheStarsSoThePlayerCanRateAgain) {
  Open();
  Tap("Star5");
  Seconds(1.6f);
  ASSERT_FALSE(popup->gameObject().ActiveSelf());
  Open();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Lit(i)) << i;
  Tap("Star2");
  EXPECT_EQ(prefs().GetInt("rated", -1), 1);
}

TEST_F(RatePopupTest, CancelClosesWithoutStoringEvenWhilePaused) {
  // With timeScale 0 the scene still ticks but game time stands still, so the popup and its button
  // have to run on real time or it would never close.
  for (const float timeScale : {1.f, 0.f}) {
    SCOPED_TRACE(timeScale);
    scene.time().timeScale = timeScale;
    Open();
    Tap("ButtonCancel");
    Seconds(0.2f + 0.4f + 0.05f);  // the button's effect, then the pop-out
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    EXPECT_FALSE(prefs().HasKey("rated"));
    EXPECT_TRUE(opened.urls.empty());
  }
}

TEST_F(RatePopupTest, AStarThatIsNotThereIsReportedAndIgnored) {
  Open();
  eng::LogCapture log;
  // Valid indexes are 0 to 4; one number above and one below must both leave the store and the
  // popup as they were.
  popup->Rate(7);
  popup->Rate(-1);
  EXPECT_TRUE(log.Contains("no star 7 among 5"));
  EXPECT_FALSE(prefs().HasKey("rated"));
  EXPECT_FALSE(ThanksShown());
}

class ViewAdsPopupTest : public test::GameFixture {
 protected:
  // The base builds the scene and world, so it goes first. The kit is a local that ends with this
  // method and serves only for the building.
  void SetUp() override {
    GameFixture::SetUp();
    eng::GameObject& canvasObject = scene().CreateObject("PopupCanvas");
    canvas = &canvasObject.AddComponent<eng::Canvas>();
    UiKit kit{scene()};
    popup = &BuildPopupViewAds(kit, canvasObject.transform());
  }

  eng::Canvas* canvas = nullptr;
  PopupViewAds* popup = nullptr;
};

TEST_F(ViewAdsPopupTest, EitherButtonClearsTheLevelAndShowsGameOver) {
  for (const char* button : {"ButtonViewAds", "ButtonCloseViewAds"}) {
    SCOPED_TRACE(button);
    PlayMap(test::AsciiMap({"......", ".S..?.", "######"}));
    Frames(2);
    // Makes sure there is a level to clear, or the empty map expected below would prove nothing.
    ASSERT_GT(world.map->GameMapTransform->ChildCount(), 0);
    ASSERT_NE(world.page->GameoverPopop, nullptr);
    // The previous button's round left this panel open; it is closed so that its opening can be
    // seen again.
    world.page->GameoverPopop->SetActive(false);
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    popup->Show();
    popup->Hide();
    ASSERT_TRUE(popup->gameObject().ActiveSelf()) << "Hide is meant to leave it open";
    std::string why;
    ASSERT_TRUE(canvas->Tap(button, &why)) << why;
    Frames(12);
    EXPECT_FALSE(popup->gameObject().ActiveSelf());
    EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0) << "the level was not cleared";
    EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf());
  }
}

}  // namespace
}  // namespace lumbro
