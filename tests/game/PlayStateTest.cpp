// Coins, score and lives; the level timer; the checkpoint; stored progress; the level steps.
#include "GameFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UIText.h"
#include "game/level/ClassicLoader.h"

namespace lumbro::test {
namespace {

// Sets coins, score, lives, mode or level straight in the fields of the fixture's world, calls one
// step of play and compares the fields, the texts on the top bar and the stored preferences. Rules
// with several cases are tables run in a loop, so rows share one world and one store, and what a
// row depends on has to be set again first. Timed rules are reached by stepping frames, 60 to the
// second. Progress goes out through the manager's save and comes back through its load, where
// damaged numbers are clamped.
class PlayState : public GameFixture {
 protected:
  ManagerController& mc() { return *world.manager; }
  std::string Shown(eng::UIText* text) { return text->text; }
};

// One row: the state before, what is added, and the state expected after. An addCoin or addScore
// of 0 means that call is not made at all.
struct Conversion {
  const char* what;
  int mode;
  int coin, score, live;
  int addCoin, addScore;
  int wantCoin, wantScore, wantLive;
  const char* storedKey;  // checked after the call; nullptr: nothing stored
  int stored;
};

// Classic trades 100 coins or 15000 points for a life and keeps the rest: 14900 + 200 = 15100
// leaves 100 and one more life. The other maps trade 500 points for a coin: 300 + 1000 = 1300
// gives two coins, 5 to 7, and leaves 300. The troll mode trades nothing.
TEST_F(PlayState, CoinAndScoreConversionsByMode) {
  // The classic score is converted once per call, not until it is below the limit: 29999 + 1 =
  // 30000 gives one life and leaves 15000, itself enough for another.
  const Conversion cases[] = {
      {"classic 99 + 1 coin", kModeClassic, 99, 0, 3, 1, 0, 0, 0, 4, "CCoin", 0},
      {"classic 98 + 1 coin", kModeClassic, 98, 0, 3, 1, 0, 99, 0, 3, "CCoin", 99},
      {"classic 100 short of 15000 + 200", kModeClassic, 0, 14900, 3, 0, 200, 0, 100, 4, "CScore", 100},
      {"classic exactly 15000", kModeClassic, 0, 14800, 3, 0, 200, 0, 0, 4, "CScore", 0},
      {"classic one point short", kModeClassic, 0, 14799, 3, 0, 200, 0, 14999, 3, nullptr, 0},
      {"classic 29999 + 1 gives one life only", kModeClassic, 0, 29999, 3, 0, 1, 0, 15000, 4, "CScore", 15000},
      {"other maps 300 + 1000", kModeOther, 5, 300, 1, 0, 1000, 7, 300, 1, "ModernCoin", 7},
      {"other maps coin", kModeOther, 5, 0, 1, 1, 0, 6, 0, 1, "ModernCoin", 6},
      {"troll coin stored, no life", kModeTroll, 99, 0, 0, 1, 0, 100, 0, 0, "TrollCoin", 100},
      {"troll score only adds", kModeTroll, 0, 14999, 0, 0, 5000, 0, 19999, 0, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share the store: without this, the CScore written by the "exactly 15000" row would
    // still be there when the next row expects none.
    prefs().DeleteAll();
    world.map->Mode = c.mode;
    mc().Coin = c.coin;
    mc().Score = c.score;
    mc().Live = c.live;
    // The fields above are set directly, so the texts are brought in line first. A value the call
    // leaves alone, such as the lives after a single troll coin, must also match what is shown.
    mc().UpdateTopBar();
    if (c.addCoin) mc().AddCoin(c.addCoin);
    if (c.addScore) mc().AddScore(c.addScore);
    EXPECT_EQ(mc().Coin, c.wantCoin);
    EXPECT_EQ(mc().Score, c.wantScore);
    EXPECT_EQ(mc().Live, c.wantLive);
    // The fallback of -1 is no row's expected value, so a key that was never written fails even
    // where 0 is expected.
    if (c.storedKey) {
      EXPECT_EQ(prefs().GetInt(c.storedKey, -1), c.stored);
    } else {
      EXPECT_FALSE(prefs().HasKey("CScore"));
    }
    EXPECT_EQ(Shown(world.page->TextCoin), std::to_string(c.wantCoin));
    EXPECT_EQ(Shown(world.page->TextScore), std::to_string(c.wantScore));
    EXPECT_EQ(Shown(world.page->TextLive), std::to_string(c.wantLive)) << "lives shown after a conversion";
  }
}

// 400 + 100 reaches 500 exactly, one coin's worth, which starts the pulse.
TEST_F(PlayState, OtherMapsConversionPulsesTheTexts) {
  world.map->Mode = kModeOther;
  mc().Score = 400;
  mc().AddScore(100);
  Frames(12);  // 0.2 s: the peak of the pulse
  EXPECT_NEAR(world.page->ScoreTextTransform()->LocalScale().x, 1.3f, 0.02f);
  Frames(13);
  // 25 frames in, just past 0.4 s, the scale must be back at exactly 1; a remainder would leave
  // the text a little larger after a pulse.
  EXPECT_FLOAT_EQ(world.page->ScoreTextTransform()->LocalScale().x, 1.f);
  EXPECT_FLOAT_EQ(world.page->CoinTextTransform()->LocalScale().x, 1.f);
}

// Play itself never clamps the lives; only reading a stored number does, and there a negative
// CLife becomes 0 while a troll level's counter may stay below zero.
TEST_F(PlayState, LivesHaveNoLowerBound) {
  mc().Live = 0;
  mc().AddLive(-1);
  EXPECT_EQ(mc().Live, -1);
  EXPECT_EQ(Shown(world.page->TextLive), "-1");
}

// A level starts with 300. With 1 left, the first second brings it to 0 and the hero lives on; the
// second after that kills him, while the text stays at "0".
TEST_F(PlayState, TimerCountsDownThenKillsWithoutShowingMinusOne) {
  PlayMap(AsciiMap({"..........", "S.........", "##########"}));
  ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  EXPECT_EQ(mc().TimePlay, 300);
  mc().TimePlay = 1;
  Frames(60);
  EXPECT_EQ(mc().TimePlay, 0);
  EXPECT_EQ(Shown(world.page->TextTime), "0");
  EXPECT_TRUE(Hero().IsPlaying());
  Frames(60);
  EXPECT_FALSE(Hero().IsPlaying()) << "time out kills";
  EXPECT_EQ(Shown(world.page->TextTime), "0") << "no -1 shown";
  scene().time().timeScale = 0;
  // Read back rather than assumed: after the time out the checks above fix only the text shown,
  // not the number in the field.
  const int before = mc().TimePlay;
  Frames(120);
  EXPECT_EQ(mc().TimePlay, before) << "a paused game holds the timer";
}

TEST_F(PlayState, CheckpointSamplesOnlyWhileGroundedAndPlaying) {
  eng::LogCapture log;
  PlayMap(AsciiMap({"..........", "..........", "S.........", "##########"}));
  // Three and a half seconds on the ground are enough for one sample to be taken and logged.
  Frames(3 * 60 + 30);
  EXPECT_TRUE(log.Contains("Save pos: "));
  EXPECT_NEAR(mc().CheckPoint.x, HeroX(), 1e-4);
  // airborne: the sample waits
  const eng::Vec3 saved = mc().CheckPoint;
  // Pausing the hero takes away the "playing" half of the condition. The four seconds that follow
  // are longer than the first sample needed, so one falls due and has to wait.
  Hero().PausePlay();
  Frames(4 * 60);
  EXPECT_EQ(mc().CheckPoint, saved);
  Hero().ResumePlay();
  Frames(1);
  Frames(1);
  EXPECT_NEAR(mc().CheckPoint.x, HeroX(), 1e-4) << "taken at the first frame he stands and plays";
}

// Saving and loading must give back the same numbers. Reset then shrinks the hero, returns to
// world 1-1 with 3 lives and writes those values to the store at once, with no separate save.
TEST_F(PlayState, StoredProgressResetAndLoad) {
  world.map->Mode = kModeClassic;
  mc().Coin = 42;
  mc().Score = 1234;
  mc().Live = 2;
  world.map->Map = 3;
  world.map->Level = 2;
  mc().SaveGame();
  // Cleared so that the values checked next can only have come from the store.
  mc().Coin = mc().Score = mc().Live = 0;
  mc().LoadInfor();
  EXPECT_EQ(mc().Coin, 42);
  EXPECT_EQ(mc().Score, 1234);
  EXPECT_EQ(mc().Live, 2);
  EXPECT_EQ(world.map->Map, 3);
  EXPECT_EQ(world.map->Level, 2);
  Hero().SetBig();
  mc().Reset();
  EXPECT_FALSE(Hero().IsBig());
  EXPECT_EQ(mc().Coin, 0);
  EXPECT_EQ(mc().Score, 0);
  EXPECT_EQ(mc().Live, 3);
  EXPECT_EQ(world.map->Map, 1);
  EXPECT_EQ(world.map->Level, 1);
  for (auto [key, value] : {std::pair{"CCoin", 0}, {"CScore", 0}, {"CLife", 3}, {"CMap", 1}, {"CLevel", 1}})
    EXPECT_EQ(prefs().GetInt(key, -7), value) << key;
}

// A damaged or hand-edited progress file: every number is clamped to what play can store, with
// one warning, and the store is mended; play then goes on without wrapping.
TEST_F(PlayState, StoredNumbersAreClampedToTheirRules) {
  constexpr int kMax = kMaxStoredCount;
  // Coins stop at 99 and the classic score at 14999, one short of their conversions, so a loaded
  // game never starts with a life already due. Troll counters may be negative, so -2 is kept there
  // while CLife -5 becomes 0. The lowest int is written as -2147483647 - 1 because 2147483648 does
  // not fit an int.
  const struct {
    const char* key;
    int stored, want;
  } cases[] = {
      {"CCoin", 2147483647, 99},
      {"CCoin", -1, 0},
      {"CCoin", 42, 42},
      {"CScore", 2147483647, 14999},
      {"CScore", -2147483647 - 1, 0},
      {"CLife", -5, 0},
      {"CLife", 2147483647, kMax},
      {"CLife", 7, 7},
      {"CMap", 9, 8},
      {"CLevel", 0, 1},
      {"TrollCoin", 2147483647, kMax},
      {"TrollCoin", -3, 0},
      {"ModernCoin", 2147483647, kMax},
      {"TrollLive4", -2147483647 - 1, -kMax},
      {"TrollLive4", -2, -2},
  };
  for (const auto& c : cases) {
    prefs().SetInt(c.key, c.stored);
    eng::LogCapture log;
    EXPECT_EQ(ReadStoredNumber(c.key), c.want) << c.key << " " << c.stored;
    // The first read mends the store, so the second finds a good value and stays silent; that is
    // why two reads give one warning.
    EXPECT_EQ(ReadStoredNumber(c.key), c.want) << c.key << " " << c.stored;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.stored == c.want ? 0 : 1) << c.key << " " << c.stored;
    EXPECT_EQ(prefs().GetInt(c.key, 0), c.want) << "mended in the store";
  }
  const struct {
    const char* key;
    int fallback;
  } absent[] = {{"CLife", 3}, {"CMap", 1}, {"CCoin", 0}, {"TrollLive9", 0}};
  // The rows above left values under some of these keys, so each is deleted before its own default
  // is read.
  for (const auto& a : absent) {
    prefs().DeleteKey(a.key);
    EXPECT_EQ(ReadStoredNumber(a.key), a.fallback) << a.key;
  }

  // The largest purses and counters take the next coin, point and death.
  world.map->Mode = kModeClassic;
  prefs().SetInt("CCoin", 2147483647);
  prefs().SetInt("CScore", 2147483647);
  prefs().SetInt("CLife", -5);
  // Loads 99 coins, 14999 points and 0 lives. 99 + 1 gives a life and leaves 0 coins; 14999 + 50 =
  // 15049 gives another and leaves 49.
  mc().LoadInfor();
  mc().AddCoin(1);
  mc().AddScore(50);
  EXPECT_EQ(mc().Coin, 0);
  EXPECT_EQ(mc().Score, 49);
  EXPECT_EQ(mc().Live, 2) << "0 lives read, a life for the coin and one for the score";
  EXPECT_EQ(prefs().GetInt("CCoin", -1), 0);
  world.map->Mode = kModeTroll;
  world.map->Level = 1;
  prefs().SetInt("TrollCoin", 2147483647);
  prefs().SetInt("TrollLive1", -2147483647 - 1);
  ClassicLoader::Instance->LoadTrollMap();
  mc().AddCoin(1);
  mc().AddLive(-1);
  // The bound holds when reading, not while playing: one more coin or death steps just past it,
  // and kMaxStoredCount leaves enough room below the int limit for that.
  EXPECT_EQ(mc().Coin, kMax + 1);
  EXPECT_EQ(mc().Live, -kMax - 1);
}

TEST_F(PlayState, DefaultsOfAFreshStore) {
  mc().LoadInfor();
  EXPECT_EQ(mc().Live, 3);
  EXPECT_EQ(world.map->Map, 1);
  EXPECT_EQ(world.map->Level, 1);
}

struct Step {
  int mode, map, level;
  int wantMap, wantLevel;
  bool finished;
  const char* key;
  int stored;
};

// Classic has eight worlds of four levels: 4-4 leads to 5-1, and 8-4 wraps to 1-1 and marks the
// series finished. The troll and other series count levels only and step one past the last, so
// after troll level 5 both Level and the stored maximum are 6.
TEST_F(PlayState, NextLevelAcrossWorldsAndSeries) {
  const Step steps[] = {
      {kModeClassic, 1, 3, 1, 4, false, nullptr, 0},          {kModeClassic, 4, 4, 5, 1, false, nullptr, 0},
      {kModeClassic, 8, 4, 1, 1, true, nullptr, 0},           {kModeTroll, 0, 4, 0, 5, false, "maxTrollPlayed", 5},
      {kModeTroll, 0, 5, 0, 6, true, "maxTrollPlayed", 6},    {kModeOther, 0, 79, 0, 80, false, "maxOtherPlayed", 80},
      {kModeOther, 0, 80, 0, 81, true, "maxOtherPlayed", 81},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.mode) + ":" + std::to_string(s.map) + "-" + std::to_string(s.level));
    GameMap& map = *world.map;
    // NextLevel sets this flag at the end of a series, so a finished row would otherwise leave it
    // set for the next one.
    map.IsHoanTat = false;
    map.Mode = s.mode;
    map.Map = s.map;
    map.Level = s.level;
    map.NextLevel();
    EXPECT_EQ(map.Map, s.wantMap);
    EXPECT_EQ(map.Level, s.wantLevel);
    EXPECT_EQ(map.IsHoanTat, s.finished);
    if (s.key) {
      EXPECT_EQ(prefs().GetInt(s.key, 1), s.stored);
    }
  }
  // the stored maxima only rise
  world.map->Mode = kModeTroll;
  world.map->Level = 1;
  // Goes from level 1 to 2 while the rows above left 6 in the store; a plain write would lower it
  // to 2 and lock levels already reached.
  world.map->NextLevel();
  EXPECT_EQ(prefs().GetInt("maxTrollPlayed", 1), 6);
  // a finished series: the next Play loads nothing and clears the flag
  world.map->IsHoanTat = true;
  world.map->Play();
  EXPECT_FALSE(world.map->IsHoanTat);
  EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0);
}

// With no mode chosen no level starts and the hero stays inactive, but a clock left stopped by a
// pause still runs again.
TEST_F(PlayState, PlayWithNoModeOnlyRestoresTimeScale) {
  scene().time().timeScale = 0;
  world.map->Mode = kModeNone;
  world.map->Play();
  EXPECT_EQ(scene().time().timeScale, 1.f);
  EXPECT_FALSE(Hero().gameObject().ActiveSelf());
}

// Going on to the next level keeps a big hero big, unlike Reset, which makes him small.
TEST_F(PlayState, ManagerNextLevelWrapsAndKeepsSize) {
  world.map->Map = 8;
  world.map->Level = 4;
  Hero().SetBig();
  mc().NextLevel();
  EXPECT_EQ(world.map->Map, 1);
  EXPECT_EQ(world.map->Level, 1);
  EXPECT_TRUE(Hero().IsBig());
}

TEST_F(PlayState, TopBarLabelsByMode) {
  struct {
    int mode, map, level;
    const char* want;
  } labels[] = {{kModeClassic, 3, 2, "3 - 2"}, {kModeTroll, 0, 5, "Tr -5"}, {kModeOther, 0, 12, "Lv - 12"}};
  for (const auto& l : labels) {
    world.map->Mode = l.mode;
    world.page->SetTextMap(l.map, l.level);
    EXPECT_EQ(Shown(world.page->TextMap), l.want);
  }
  // Relies on the row order: the last row left "Lv - 12", and that text must survive the call.
  world.map->Mode = kModeNone;
  world.page->SetTextMap(7, 7);
  EXPECT_EQ(Shown(world.page->TextMap), "Lv - 12") << "any other mode leaves it";
}

}  // namespace
}  // namespace lumbro::test
