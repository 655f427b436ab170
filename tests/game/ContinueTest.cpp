// The continue offer in a whole game: when a death makes it, what it offers, paying coins,
// watching a video (finished, skipped, from the host), and the count running out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/services/Base.h"
#include "game/services/RewardedVideoAds.h"
#include "game/ui/ContinuePage.h"
#include "tests/game/AdDoubles.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

using State = ContinuePage::OfferState;

const std::vector<std::string> kFlat = {
    "..............................",
    "..............................",
    "S.....B.......................",
    "##############################",
};

class ContinueTest : public GameFixture {
 protected:
  ContinueTest() { ContinuePage::Watched = false; }
  ~ContinueTest() override { std::filesystem::remove_all(m_mapDir); }

  /// Plays the flat map in a mode; the file stays in place so a continue reloads it.
  void Play(int mode) {
    std::ofstream(m_mapFile) << AsciiMap(kFlat);
    world.map->Mode = mode;
    world.map->Map = 1;
    world.map->Level = 1;
    world.map->MapFileOverride = m_mapFile.string();
    world.map->Play();
    Settle();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  /// Kills the small hero and runs the death sequence to its decision.
  void DieAndDecide() {
    Hero().KillPlayer();
    for (int i = 0; i < 200 && Offer().State() != State::Counting; ++i) Frames(1);
  }
  void Tap(const std::string& name) {
    std::string why;
    ASSERT_TRUE(world.page->PageCanvas->Tap(name, &why)) << why;
    Seconds(0.25f);  // the button's effect, then its click
  }
  ContinuePage& Offer() { return *world.page->ContinuePopup; }
  std::string Number() { return Offer().TextCountDown->text; }
  static bool Shown(const eng::GameObject* go) { return go && go->ActiveInHierarchy(); }
  bool GameoverShown() { return Shown(world.page->GameoverPopop); }
  size_t LevelObjects() { return world.map->GameMapTransform->Children().size(); }

  FakeRewardedVideo service;  // made before the scene, so the bridge's start finds it
  RecordingHost host;

 private:
  std::filesystem::path m_mapDir = TempDir("continue");
  std::filesystem::path m_mapFile = m_mapDir / "map.json";
};

// ---------------------------------------------------------------- when the offer comes

struct Decision {
  const char* name;
  int mode;  // mode at the death
  int trollCoins, modernCoins;
  int lives;  // classic lives before the death
  bool serviceReady, hostReady, canShowAds;
  bool offer, coinButton, videoButton;
};
void PrintTo(const Decision& d, std::ostream* os) { *os << d.name; }

class OfferDecision : public ContinueTest, public testing::WithParamInterface<Decision> {};

TEST_P(OfferDecision, FollowsModeCoinsLivesAndAdverts) {
  const Decision& c = GetParam();
  prefs().SetInt("TrollCoin", c.trollCoins);
  prefs().SetInt("ModernCoin", c.modernCoins);
  prefs().SetInt("CLife", c.lives);
  // The other maps have no builder yet: a troll level stands in, the mode is what the death reads.
  Play(c.mode == kModeClassic ? kModeClassic : kModeTroll);
  world.map->Mode = c.mode;
  service.ready = c.serviceReady;
  if (c.hostReady) Base::instance->OnRewardedResult("ready");
  world.manager->CanShowAds = c.canShowAds;

  DieAndDecide();
  Seconds(0.1f);
  EXPECT_EQ(Offer().State() == State::Counting, c.offer);
  EXPECT_EQ(Shown(&Offer().gameObject()), c.offer);
  EXPECT_EQ(GameoverShown(), !c.offer);
  if (c.offer) {
    EXPECT_EQ(Shown(Offer().ButtonCoin), c.coinButton);
    EXPECT_EQ(Shown(Offer().ButtonVideo), c.videoButton);
  }
  if (c.offer && c.mode == kModeClassic) {
    EXPECT_EQ(LevelObjects(), 0u);  // cleared before the offer
    EXPECT_EQ(world.manager->Live, 0);
    EXPECT_FALSE(world.manager->CanShowAds);  // one video continue per game
  }
}

INSTANTIATE_TEST_SUITE_P(
    Continue, OfferDecision,
    testing::Values(
        Decision{"Troll100Coins", kModeTroll, 100, 0, 3, false, false, true, true, true, false},
        Decision{"Troll99Coins", kModeTroll, 99, 0, 3, false, false, true, false, false, false},
        Decision{"TrollServiceVideo", kModeTroll, 0, 0, 3, true, false, true, true, false, true},
        Decision{"TrollHostVideo", kModeTroll, 0, 0, 3, false, true, true, true, false, true},
        Decision{"OtherMaps100Coins", kModeOther, 0, 100, 3, false, false, true, true, true, false},
        Decision{"OtherMapsTrollCoinsDoNotCount", kModeOther, 500, 0, 3, false, false, true, false, false, false},
        Decision{"ClassicLastLifeVideo", kModeClassic, 500, 0, 1, true, false, true, true, false, true},
        Decision{"ClassicLastLifeNoVideo", kModeClassic, 0, 0, 1, false, false, true, false, false, false},
        Decision{"ClassicLivesLeft", kModeClassic, 0, 0, 2, true, false, true, false, false, false},
        Decision{"ClassicVideoAlreadyUsed", kModeClassic, 0, 0, 1, true, false, false, false, false, false}),
    [](const testing::TestParamInfo<Decision>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- paying

TEST_F(ContinueTest, PayingTheLast100TrollCoinsReloadsTheLevelAtTheCheckpoint) {
  prefs().SetInt("TrollCoin", 100);
  Play(kModeTroll);
  const float x = 12 * 0.56f;
  Hero().PlayerTransform->SetPosition({x, HeroY(), 0});
  Seconds(3.5f);  // a checkpoint sample
  ASSERT_NEAR(world.manager->CheckPoint.x, x, 0.05f);

  DieAndDecide();
  ASSERT_EQ(Offer().State(), State::Counting);
  eng::LogCapture log;
  Tap("ButtonCoin");
  EXPECT_EQ(Offer().State(), State::Paid);
  EXPECT_FALSE(Shown(&Offer().gameObject()));
  EXPECT_EQ(prefs().GetInt("TrollCoin", -1), 0);
  EXPECT_EQ(world.manager->Coin, 0);
  EXPECT_EQ(world.page->TextCoin->text, "0");
  EXPECT_TRUE(log.Contains("Continue"));
  EXPECT_FALSE(GameoverShown());
  EXPECT_GT(LevelObjects(), 0u);
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_FALSE(ContinuePage::Watched);  // the load took it
  EXPECT_NEAR(HeroX(), x, 0.05f);

  // The purse is empty now: the next death ends the game.
  Settle();
  DieAndDecide();
  EXPECT_TRUE(GameoverShown());
}

// ---------------------------------------------------------------- where he comes back

// After a continue the hero comes back at the checkpoint, and the player must see him: his
// whole body clear of every touch button once the camera has him, at every screen shape.
TEST_F(ContinueTest, HeComesBackClearOfTheTouchButtons) {
  std::vector<std::string> rows(6, std::string(80, '.'));
  rows[3][8] = 'S';
  rows[4] = rows[5] = std::string(80, '#');
  const struct {
    int width, height;
  } shapes[] = {{960, 720}, {1280, 720}, {1680, 720}};
  for (const auto& shape : shapes)
    for (const int column : {1, 4, 8, 40, 75, 78}) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", column " +
                   std::to_string(column));
      ContinuePage::Watched = false;
      prefs().SetInt("TrollCoin", 100);
      SetScreen(shape.width, shape.height);
      Frames(1);
      std::ofstream(dir() / "long.json") << AsciiMap(rows);
      world.map->Mode = kModeTroll;
      world.map->Map = 1;
      world.map->Level = 1;
      world.map->MapFileOverride = (dir() / "long.json").string();
      world.map->Play();
      Settle();
      Hero().PlayerTransform->SetPosition({column * 0.56f, HeroY(), 0});
      Seconds(3.5f);  // a checkpoint sample, where he would be seen
      const float checkpoint = world.manager->CheckPoint.x;
      if (column == 8 || column == 40) {
        EXPECT_NEAR(checkpoint, column * 0.56f, 0.05f) << "a spot in the open is taken";
      }
      DieAndDecide();
      ASSERT_EQ(Offer().State(), State::Counting);
      Tap("ButtonCoin");
      EXPECT_NEAR(HeroX(), checkpoint, 0.05f);
      Seconds(2);
      std::string why;
      const eng::Bounds body = (Hero().IsBig() ? Hero().BigCenter : Hero().SmallCenter)->GetBounds();
      const eng::Camera& camera = *world.camera;
      const eng::Vec2 a = camera.WorldToScreen(body.Min(), shape.width, shape.height);
      const eng::Vec2 b = camera.WorldToScreen(body.Max(), shape.width, shape.height);
      const eng::RectF hero{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
      eng::Canvas& canvas = *world.page->PageCanvas;
      for (const char* name : {"ButtonLeft", "ButtonRight", "ButtonDown", "ButtonJump", "ButtonFire"}) {
        const eng::RectF r = canvas.ScreenRectOf(canvas.FindButton(name)->gameObject());
        const bool overlap = hero.x < r.x + r.w && r.x < hero.x + hero.w && hero.y < r.y + r.h && r.y < hero.y + hero.h;
        EXPECT_FALSE(overlap) << name << " covers the hero: hero " << hero.x << "," << hero.y << " " << hero.w << "x"
                              << hero.h << "; button " << r.x << "," << r.y << " " << r.w << "x" << r.h
                              << " hero x " << HeroX();
      }
    }
}

// ---------------------------------------------------------------- the count

struct Timeout {
  const char* name;
  int mode;
  bool clearsAgain;  // the classic death sequence cleared the level before the offer
};
void PrintTo(const Timeout& t, std::ostream* os) { *os << t.name; }

class OfferTimeout : public ContinueTest, public testing::WithParamInterface<Timeout> {};

TEST_P(OfferTimeout, CountsFiveToOneThenShowsGameOver) {
  const Timeout& c = GetParam();
  prefs().SetInt("CLife", 1);
  Play(c.mode);
  service.ready = true;
  DieAndDecide();
  ASSERT_EQ(Offer().State(), State::Counting);
  scene().CreateObject("Marker", world.map->GameMapTransform);

  const eng::UIRect& panel = *Offer().Pannel;
  EXPECT_GT(panel.anchoredPosition.y, 300.f);  // dropping in from 400
  std::vector<std::string> seen;
  for (int second = 0; second < 5; ++second) {
    Seconds(0.5f);
    seen.push_back(Number());
    const float scale = Offer().TextCountDown->transform().LocalScale().x;
    EXPECT_GT(scale, 0.9f);
    EXPECT_LT(scale, 1.f);
    if (second == 1) {
      EXPECT_FLOAT_EQ(panel.anchoredPosition.y, 0.f);
    }
    Seconds(0.5f);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  Seconds(0.2f);
  EXPECT_EQ(Offer().State(), State::TimedOut);
  EXPECT_FALSE(Shown(&Offer().gameObject()));
  EXPECT_TRUE(GameoverShown());
  EXPECT_EQ(world.map->GameMapTransform->Find("Marker") == nullptr, c.clearsAgain);
  if (c.mode == kModeClassic) {
    EXPECT_TRUE(world.manager->CanShowAds);  // a classic game over allows it again
  }
}

INSTANTIATE_TEST_SUITE_P(Continue, OfferTimeout,
                         testing::Values(Timeout{"Classic", kModeClassic, false}, Timeout{"Troll", kModeTroll, true}),
                         [](const testing::TestParamInfo<Timeout>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------- videos

TEST_F(ContinueTest, ASkippedVideoLetsTheCountGoOnAndAFinishedOneContinues) {
  Play(kModeTroll);
  service.ready = true;
  DieAndDecide();
  ASSERT_TRUE(Shown(Offer().ButtonVideo));

  Tap("ButtonVideo");
  EXPECT_EQ(service.shown, std::vector<std::string>{"rewardedVideo"});
  const int count = Offer().Count();
  service.End(eng::RewardedVideo::Result::Skipped);
  Seconds(1.1f);
  EXPECT_EQ(Offer().State(), State::Counting);
  EXPECT_LT(Offer().Count(), count);

  Tap("ButtonVideo");
  eng::LogCapture log;
  service.End(eng::RewardedVideo::Result::Finished);
  EXPECT_EQ(Offer().State(), State::WatchedVideo);
  EXPECT_FALSE(Shown(&Offer().gameObject()));
  EXPECT_TRUE(log.Contains("Continue"));
  EXPECT_FALSE(GameoverShown());
  EXPECT_GT(LevelObjects(), 0u);
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_TRUE(Hero().IsProteced());
  Seconds(1.f);

  // A reward that comes again later must not reload the level under the player.
  const eng::Vec3 at = Hero().PlayerTransform->Position();
  Base::instance->AdCallbackhanler(eng::RewardedVideo::Result::Finished);
  EXPECT_TRUE(log.Contains("after the continue offer had closed"));
  EXPECT_EQ(Hero().PlayerTransform->Position().x, at.x);
  EXPECT_FALSE(ContinuePage::Watched);
}

TEST_F(ContinueTest, TheRewardedVideoComponentGrantsTheSameContinueAndConnectsAgainAfterAFailure) {
  // It connected the service with the game's identifier at start, before the bridge looked.
  ASSERT_NE(RewardedVideoAds::Instance, nullptr);
  RewardedVideoAds& ads = *RewardedVideoAds::Instance;
  EXPECT_EQ(service.initialisedWith, std::vector<std::string>{"5203117"});
  Play(kModeTroll);
  service.ready = true;
  DieAndDecide();

  eng::LogCapture log;
  ASSERT_TRUE(ads.ShowVideo());
  service.End(eng::RewardedVideo::Result::Failed);
  EXPECT_TRUE(ads.loadFailed);
  EXPECT_TRUE(log.Contains("Video failed to show."));
  EXPECT_EQ(Offer().State(), State::Counting);
  EXPECT_FALSE(ads.ShowVideo()) << "after a failure it connects again instead of playing";
  EXPECT_EQ(service.initialisedWith.size(), 2u);
  EXPECT_FALSE(ads.loadFailed);

  ASSERT_TRUE(ads.ShowVideo());
  service.End(eng::RewardedVideo::Result::Finished);
  EXPECT_EQ(service.shown, (std::vector<std::string>{"", ""}));  // the default placement
  EXPECT_TRUE(log.Contains("Video completed. User rewarded  credits."));
  EXPECT_EQ(Offer().State(), State::WatchedVideo);
  EXPECT_TRUE(Hero().IsPlaying());  // at the checkpoint again
  EXPECT_FALSE(GameoverShown());

  // A skip counts as watched here too, but the offer has closed: no second continue.
  ads.HandleShowResult(eng::RewardedVideo::Result::Skipped);
  EXPECT_TRUE(log.Contains("Video was skipped."));
  EXPECT_TRUE(log.Contains("after the continue offer had closed"));

  service.ready = false;
  EXPECT_FALSE(ads.ShowVideo());
}

TEST_F(ContinueTest, WithoutAServiceVideoTheHostsVideoGrantsTheClassicContinue) {
  prefs().SetInt("CLife", 1);
  Play(kModeClassic);
  Base::instance->OnRewardedResult("ready");
  DieAndDecide();
  ASSERT_TRUE(Shown(Offer().ButtonVideo));
  EXPECT_FALSE(Shown(Offer().ButtonCoin));  // classic lives are not for sale

  Tap("ButtonVideo");
  EXPECT_TRUE(host.Sent("showReward"));
  EXPECT_TRUE(service.shown.empty());
  EXPECT_EQ(Offer().State(), State::Counting);  // until the host says it was watched
  Base::instance->OnRewardedResult("finished");
  EXPECT_EQ(Offer().State(), State::WatchedVideo);
  EXPECT_FALSE(GameoverShown());
  EXPECT_TRUE(Hero().IsPlaying());
}

}  // namespace
}  // namespace lumbro::test
