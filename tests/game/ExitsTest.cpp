// The level's ways out in a real game scene: going down pipes and pushing into side pipes, the
// map behind a pipe and where the hero comes out of it, the other maps' pipes, the finish pole
// with its score and flag, the key's story panel, and the tutorial hint.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/tiled/TiledMap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "game/core/GameEvents.h"
#include "game/level/ClassicLoader.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/OtherMapPipe.h"
#include "game/level/Pipe.h"
#include "game/level/TextTutorial.h"
#include "game/level/TutorialBox.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

constexpr float kTile = kClassicTileSize;

/// A pipe sensor of the "Chui ong" layer: two tiles wide and one high, centred on a column,
/// its lower edge on the floor of a row (dropped by `below` map pixels).
struct PipeObject {
  int column;
  int row;
  std::string level;
  bool ngang = false;
  int below = 0;
};

std::string PipeLayer(const std::vector<PipeObject>& pipes) {
  std::string objects;
  int id = 100;
  for (const PipeObject& p : pipes) {
    if (!objects.empty()) objects += ",";
    objects += "{\"id\":" + std::to_string(id++) + ",\"x\":" + std::to_string(p.column * 56 - 28) +
               ",\"y\":" + std::to_string(p.row * 56 + p.below) + ",\"width\":112,\"height\":56,\"properties\":[" +
               "{\"name\":\"Level\",\"type\":\"string\",\"value\":\"" + p.level + "\"}" +
               (p.ngang ? ",{\"name\":\"Ngang\",\"type\":\"bool\",\"value\":true}" : "") + "]}";
  }
  return "{\"name\":\"Chui ong\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}";
}

/// AsciiMap plus 'F' the finish pole (Item 31) and 'K' the key (Item 62), and a pipe layer.
std::string ExitMap(std::vector<std::string> rows, const std::vector<PipeObject>& pipes = {}) {
  std::string extra;
  for (auto& row : rows)
    for (char& ch : row) {
      if (!extra.empty()) extra += ",";
      extra += ch == 'F' ? "31" : ch == 'K' ? "62" : "0";
      if (ch == 'F' || ch == 'K') ch = '.';
    }
  std::string json = AsciiMap(rows);
  const std::string size = "\"width\":" + std::to_string(rows[0].size()) + ",\"height\":" + std::to_string(rows.size());
  std::string layers = ",{\"name\":\"Item\",\"type\":\"tilelayer\"," + size + ",\"data\":[" + extra + "]}";
  if (!pipes.empty()) layers += "," + PipeLayer(pipes);
  json.insert(json.size() - 2, layers);  // before the closing "]}" of the layer list
  return json;
}

// The hero starts on column 2 of row 5 (x 1.12), the floor of row 5 is y -3.08.
const std::vector<std::string> kRoom = {std::string(24, '.'), std::string(24, '.'), std::string(24, '.'),
                                        std::string(24, '.'), std::string(24, '.'), "..S" + std::string(21, '.'),
                                        std::string(24, '#')};
constexpr float kFloor = -5 * kTile - 0.28f;

bool Raised(const std::vector<std::string>& events, const char* name) {
  return std::find(events.begin(), events.end(), name) != events.end();
}

class Exits : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    m_root = TempDir("exits");
    std::filesystem::create_directories(m_root / "Maps");
    m_targets = std::make_unique<eng::AssetStore>(m_root.string());
    m_game = eng::AssetStore::Instance();
    GameEvents::Take();
  }
  void TearDown() override {
    GameFixture::TearDown();
    m_targets.reset();
    std::filesystem::remove_all(m_root);
  }
  /// A map a pipe can lead to ("Maps/<name>" of the pipe targets' folder).
  void AddTarget(const std::string& name, const std::string& json) {
    std::ofstream(m_root / "Maps" / (name + ".json")) << json;
  }
  /// Pipe targets come from the test's folder from now on (the current level's sheet stays loaded).
  void UseTargets() { eng::AssetStore::SetInstance(m_targets.get()); }
  /// Plays the map with the game's assets (its tile sheet among them).
  void Start(const std::string& json) {
    eng::AssetStore::SetInstance(m_game);
    PlayMap(json);
    Settle();
  }
  /// Frames until the condition holds (at most n); true if it did.
  template <class Condition>
  bool Until(Condition done, int n) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  int Score() { return ManagerController::Instance->Score; }
  Finish& Pole() { return *Finish::Instance; }
  GameKey& Key() { return *GameKey::Instance; }
  bool Tap(const char* button) {
    std::string why;
    const bool tapped = world.page->PageCanvas->Tap(button, &why);
    EXPECT_TRUE(tapped) << button << ": " << why;
    return tapped;
  }

 private:
  std::filesystem::path m_root;
  std::unique_ptr<eng::AssetStore> m_targets;
  eng::AssetStore* m_game = nullptr;
};

// A target with its start on column 2 and its first exit pipe on column 12.
std::string TargetMap() { return ExitMap(kRoom, {{12, 5, "ra_level1_1"}, {18, 5, "ra_level1_1"}}); }
constexpr float kTargetStartX = 2 * kTile;
constexpr float kTargetExitX = 12 * kTile;

// ---------------------------------------------------------------- pipes

// Down on a pipe enters it only when it is an entry and the hero stands at its sensor's lower
// edge; an entry sinks him 1.1 over 3 s, behind the tiles, then the map behind it loads.
TEST_F(Exits, DownEntersOnlyAnEntryPipeTheHeroStandsOn) {
  struct Case {
    const char* what;
    PipeObject pipe;
    bool enters;
  };
  const std::vector<Case> cases = {
      {"entry pipe", {2, 5, "toi_level1_2"}, true},
      {"exit pipe", {2, 5, "ra_level1_2"}, false},
      {"entry whose sensor reaches 0.06 below his feet", {2, 5, "toi_level1_2", false, 6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(ExitMap(kRoom, {c.pipe}));
    AddTarget("level1_2", TargetMap());
    UseTargets();
    const float startY = HeroY();
    Press(eng::Key::Down);
    Frames(1);
    EXPECT_EQ(Hero().IsSlipOn(), c.enters);
    if (!c.enters) {
      Frames(300);
      EXPECT_TRUE(Hero().IsPlaying());
      EXPECT_NEAR(HeroY(), startY, 0.01f);
      EXPECT_FALSE(Raised(GameEvents::Take(), "pipe"));
      continue;
    }
    EXPECT_EQ(Hero().Order(), -5);
    EXPECT_EQ(Hero().PlayerAnimation()->gameObject().GetComponent<eng::SpriteRenderer>()->sortingLayer,
              SortingLayers::Tiles);
    Frames(150);  // the short step to the sensor, then half the sinking
    EXPECT_TRUE(Hero().IsSlipOn());
    EXPECT_LT(HeroY(), startY - 0.5f);
    EXPECT_GT(HeroY(), startY - 1.1f);
    ASSERT_TRUE(Until([&] { return !Hero().IsSlipOn(); }, 120));
    EXPECT_TRUE(Raised(GameEvents::Take(), "pipe"));
    EXPECT_EQ(world.map->Level, 2);
    EXPECT_NEAR(HeroX(), kTargetExitX, 1e-3f) << "no \"_show\": out of the first exit pipe";
    EXPECT_TRUE(Hero().IsPlaying());
    EXPECT_EQ(Hero().Order(), 1);
    EXPECT_EQ(Hero().PlayerAnimation()->gameObject().GetComponent<eng::SpriteRenderer>()->sortingLayer,
              SortingLayers::Hero);
    Settle();
    EXPECT_TRUE(Hero().CheckGround()) << "his body is back";
  }
}

// A side pipe is entered by walking into the wall beside it for a tenth of a second.
TEST_F(Exits, SidePipeIsEnteredByPushingIntoIt) {
  const std::vector<std::string> rows = {std::string(16, '.'), std::string(16, '.'), "..........######",
                                         "..........######",   "..........######",   "..S.......######",
                                         std::string(16, '#')};
  // The sensor stands in front of the mouth, on the floor, reaching into the wall.
  Start(ExitMap(rows, {{9, 5, "toi_level123", true}}));
  AddTarget("level123", TargetMap());
  UseTargets();
  Hold(eng::Key::Right);
  ASSERT_TRUE(Until([&] { return Hero().IsSlipOn(); }, 180));
  Hold(eng::Key::Right, false);
  const float wallX = 10 * kTile - 0.28f;
  EXPECT_LT(HeroX(), wallX) << "entered from the wall, not from inside it";
  ASSERT_TRUE(Until([&] { return !Hero().IsSlipOn(); }, 120));
  EXPECT_TRUE(Raised(GameEvents::Take(), "pipe"));
  EXPECT_NEAR(HeroX(), kTargetExitX, 1e-3f);
}

// The map behind a pipe: its name sets world and level when it has "_"; through a pipe without
// "_show" a name with "_" or three characters after "level" leads to the new map's exit pipe.
TEST_F(Exits, MapBehindAPipeSetsTheLevelAndWhereTheHeroComesOut) {
  struct Case {
    const char* target;
    bool show;
    int map, level;  // world and level after the change (the level was 5-3 before)
    float heroX;
  };
  const std::vector<Case> cases = {
      {"level1_2", false, 1, 2, kTargetExitX},
      {"level1_2", true, 1, 2, kTargetStartX},
      {"level123", false, 5, 3, kTargetExitX},
      {"level3", false, 5, 3, kTargetStartX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.show ? " through a _show pipe" : ""));
    Start(ExitMap(kRoom, {{8, 5, std::string("toi_") + c.target + (c.show ? "_show" : "")}}));
    AddTarget(c.target, TargetMap());
    UseTargets();
    world.map->Map = 5;
    world.map->Level = 3;
    ASSERT_EQ(world.map->PipesIn.size(), 1u);
    Hero().StandOnPipe(world.map->PipesIn[0]);
    ASSERT_TRUE(world.classic->LoadMap2(c.target));
    EXPECT_EQ(world.map->Map, c.map);
    EXPECT_EQ(world.map->Level, c.level);
    EXPECT_NEAR(HeroX(), c.heroX, 1e-3f);
    EXPECT_FALSE(world.map->IsComeBack) << "the load that used it clears it";
    EXPECT_EQ(world.map->PipesOut.size(), 2u) << "the new map is built";
  }
}

// A pipe whose map cannot be played says so once, naming the pipe and the map, and the hero
// stays on it in the level he is in.
TEST_F(Exits, APipeToAMapThatCannotBePlayedKeepsTheHeroInHisLevel) {
  struct Case {
    const char* target;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"level9_9", "map \"Maps/level9_9\" does not exist"},
      {"broken", "map \"Maps/broken\" is broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Start(ExitMap(kRoom, {{2, 5, std::string("toi_") + c.target}}));
    AddTarget("broken", "{\"width\":3,");
    UseTargets();
    const float startY = HeroY();
    eng::LogCapture log;
    Hold(eng::Key::Down);
    Frames(10);  // held: the probe runs every frame
    Hold(eng::Key::Down, false);
    Press(eng::Key::Down);
    Frames(240);
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.says)) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("entry pipe at (1.12, ")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("fixture.json")) << log.Lines()[0].text;
    EXPECT_TRUE(Hero().IsPlaying());
    EXPECT_FALSE(Hero().IsSlipOn());
    EXPECT_NEAR(HeroY(), startY, 0.01f);
    EXPECT_EQ(world.map->PipesIn.size(), 1u) << "the level is still there";
    EXPECT_FALSE(Raised(GameEvents::Take(), "pipe"));
  }
  // Called directly with a name that climbs out of the asset folder: refused the same way.
  eng::LogCapture log;
  EXPECT_FALSE(world.classic->LoadMap2("../../etc/passwd"));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("refused"));
  EXPECT_EQ(world.map->PipesIn.size(), 1u);
}

// In the other maps an enter pipe leads to the map's fall pipe and an exit pipe to its spawn
// pipe; the hero keeps his size and the camera starts over from there.
TEST_F(Exits, OtherMapPipesLeadToTheirSpotInTheSameMap) {
  struct Case {
    PipeType type;
    float toX;
  };
  const std::vector<Case> cases = {{PipeType::enter, 3.f}, {PipeType::exit, 5.f}};
  const std::vector<std::string> rows = {std::string(40, '.'), std::string(40, '.'),
                                         std::string(40, '.'), std::string(40, '.'),
                                         std::string(40, '.'), std::string(20, '.') + "S" + std::string(19, '.'),
                                         std::string(40, '#')};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Start(ExitMap(rows));
    Hero().ResetPlayer(true);
    Settle();
    Frames(60);  // the camera has followed him to the middle of the map
    ASSERT_GT(ManagerController::Instance->LengMove, 10.f);
    world.map->Mode = kModeOther;
    eng::GameObject& fall = scene().CreateObject("Fall");
    fall.transform().SetPosition({3.f, kFloor + 0.5f, 0});
    eng::GameObject& spawn = scene().CreateObject("Spawn");
    spawn.transform().SetPosition({5.f, kFloor + 0.5f, 0});
    world.map->FallTransform = &fall.transform();
    world.map->SpawnTransform = &spawn.transform();
    eng::GameObject& pipe = scene().CreateObject("OtherMapPipe");
    pipe.SetLayer(Layers::PipeSensor);
    auto& box = pipe.AddComponent<eng::BoxCollider2D>();
    box.SetSize({1.12f, 0.56f});
    box.SetTrigger(true);
    pipe.AddComponent<OtherMapPipe>().Init(HeroX(), HeroY() + 0.28f, c.type);

    Press(eng::Key::Down);
    ASSERT_TRUE(Hero().IsSlipOn());
    EXPECT_EQ(Hero().PipeMode(), c.type);
    ASSERT_TRUE(Until([&] { return !Hero().IsSlipOn(); }, 300));
    EXPECT_NEAR(HeroX(), c.toX, 1e-3f);
    EXPECT_TRUE(Hero().IsBig());
    EXPECT_TRUE(Hero().IsPlaying());
    // Without the camera's furthest x reset, the follow would have kept it where he went in.
    EXPECT_LT(world.camera->transform().Position().x, 8.f) << "the camera went with him";
    EXPECT_LT(ManagerController::Instance->LengMove, 8.f);
    Settle();
    EXPECT_TRUE(Hero().CheckGround());
    pipe.SetActive(false);
    world.map->Mode = kModeClassic;
  }
}

// ---------------------------------------------------------------- the finish pole

// The pole spans 10 tiles from its foot; the share of it below the hero sets the points.
TEST_F(Exits, FinishPointsFollowTheHeroesHeightOnThePole) {
  struct Case {
    float share;
    int points;
  };
  const std::vector<Case> cases = {{0.9f, 5000}, {0.7f, 3000}, {0.56f, 1000}, {0.45f, 500}, {0.35f, 300}, {0.2f, 100}};
  const std::vector<std::string> rows = {
      std::string(20, '.'), std::string(20, '.'),   std::string(20, '.'),   std::string(20, '.'), std::string(20, '.'),
      std::string(20, '.'), std::string(20, '.'),   std::string(20, '.'),   std::string(20, '.'), std::string(20, '.'),
      std::string(20, '.'), "............F.......", "..S.................", std::string(20, '#')};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    Start(ExitMap(rows));
    const eng::Vec3 foot = Pole().FinishTransform->Position();
    ASSERT_NEAR(foot.x, 12 * kTile, 1e-4f);
    ASSERT_NEAR(foot.y, -11 * kTile - 0.84f, 1e-4f) << "0.84 below the cell: on the floor two rows down";
    const int before = Score();
    // Jumping at it, as he does.
    Hero().Jump();
    ASSERT_TRUE(Hero().IsJumping());
    Hero().PlayerTransform->SetPosition({foot.x - 0.2f, foot.y + c.share * 10 * kTile, 0});
    Hero().PlayerRigid->SetVelocity({0, 2.f});
    Frames(1);
    EXPECT_EQ(Score() - before, c.points);
    EXPECT_FALSE(Hero().IsPlaying());
    // He slides down on the pole's left, a quarter second a unit, and lands 0.56 above its foot.
    EXPECT_NEAR(HeroX(), foot.x - 0.3f, 1e-4f);
    EXPECT_EQ(Hero().PlayerAnimation()->Current(), "leo cot co");
    const int slide = static_cast<int>(c.share * 10 * kTile * 0.25f / kFrame);
    Frames(slide - 2);
    EXPECT_GT(HeroY(), foot.y + 0.56f + 0.005f);
    Frames(4);
    EXPECT_NEAR(HeroY(), foot.y + 0.56f, 1e-4f);
    EXPECT_NEAR(HeroX(), foot.x + 0.3f, 1e-4f) << "round the pole";
    EXPECT_EQ(Hero().PlayerRigid->Velocity().y, 0.f) << "nothing of the jump is left to throw him off";
  }
}

// SetFlagMoveDown: the flag jumps to the height and slides, linearly, to 0.56 above the foot in
// a quarter second for every unit of that height.
TEST_F(Exits, FlagSlidesAQuarterSecondPerUnitOfHeight) {
  Start(ExitMap({std::string(20, '.'), "............F.......", std::string(20, '.'), "..S.................",
                 std::string(20, '#')}));
  const float foot = Pole().FinishTransform->Position().y;
  const eng::Vec3 top = Pole().Flag->LocalPosition();
  Pole().SetFlagMoveDown(foot + 2.f);
  EXPECT_NEAR(Pole().Flag->Position().y, foot + 2.f, 1e-4f);
  Frames(15);
  EXPECT_NEAR(Pole().Flag->Position().y, foot + 2.f - 1.44f * 0.5f, 0.02f);
  Frames(14);
  EXPECT_GT(Pole().Flag->Position().y, foot + 0.56f + 0.01f);
  Frames(2);
  EXPECT_NEAR(Pole().Flag->Position().y, foot + 0.56f, 1e-4f);

  // Each showing hangs the flag at the top again; a level without a pole hides it.
  Pole().gameObject().SetActive(false);
  Pole().gameObject().SetActive(true);
  EXPECT_NEAR(Pole().Flag->LocalPosition().y, top.y, 1e-5f);
  PlayMap(AsciiMap({"S..", "###"}));
  EXPECT_FALSE(Pole().gameObject().ActiveSelf());
}

// Walking into the pole at its foot: 100 points, the slide, round the pole, four units off, the
// end panel; its continue button plays the next level.
TEST_F(Exits, RunningIntoThePoleEndsTheLevelAndContinuePlaysTheNext) {
  const std::vector<std::string> rows = {std::string(24, '.'),       std::string(24, '.'), std::string(24, '.'),
                                         std::string(24, '.'),       std::string(24, '.'), "........F...............",
                                         "..S.....................", std::string(24, '#')};
  Start(ExitMap(rows));
  const eng::Vec3 foot = Pole().FinishTransform->Position();
  const int before = Score();
  Hold(eng::Key::Right);
  ASSERT_TRUE(Until([&] { return !Hero().IsPlaying(); }, 180));
  Hold(eng::Key::Right, false);
  EXPECT_EQ(Score() - before, 100);
  EXPECT_FALSE(Raised(GameEvents::Take(), "complete"));
  // At the foot the slide takes no time; then half a second round the pole and two seconds off.
  EXPECT_NEAR(HeroX(), foot.x + 0.3f, 1e-4f);
  EXPECT_TRUE(Hero().PlayerAnimation()->FlipX()) << "looking back at the pole";
  ASSERT_TRUE(Until([&] { return world.page->GameoverPopop->ActiveSelf(); }, 200));
  EXPECT_NEAR(HeroX(), foot.x + 0.3f + 4.f, 1e-3f);
  EXPECT_TRUE(Raised(GameEvents::Take(), "complete"));
  EXPECT_EQ(world.map->Level, 2);

  ASSERT_TRUE(Tap("ButtonContinue"));
  Frames(13);  // the button's feedback plays before it fires
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  EXPECT_EQ(world.page->TextMap->text, "1 - 2");
  EXPECT_TRUE(Hero().gameObject().ActiveSelf());
  EXPECT_TRUE(Hero().IsPlaying());
}

// ---------------------------------------------------------------- the key

// Touching the key: the hero walks to its spot, the panel types message 0 and then message 1
// (worlds 1 to 7) or 2 (world 8), each to its last character, and the level is complete.
TEST_F(Exits, KeySceneTypesTheStoryOfItsWorldThenCompletesTheLevel) {
  struct Case {
    int world;
    size_t second;
  };
  for (const Case& c : {Case{7, 1}, Case{8, 2}}) {
    SCOPED_TRACE(c.world);
    Start(ExitMap({std::string(20, '.'), std::string(20, '.'), "..S.....K...........", std::string(20, '#')}));
    world.map->Map = c.world;
    const float spot = Key().transform().GetChild(0)->Position().x;
    Hold(eng::Key::Right);
    ASSERT_TRUE(Until([&] { return !Hero().IsPlaying(); }, 180));
    Hold(eng::Key::Right, false);
    ASSERT_TRUE(Until([&] { return Key().PannelInfor->ActiveSelf(); }, 200));
    EXPECT_NEAR(HeroX(), spot, 1e-4f);

    std::vector<std::string> seen;
    int framesToFirst = -1;
    for (int i = 0; i < 900 && Key().PannelInfor->ActiveSelf(); ++i) {
      const std::string& text = Key().TextView->text;
      if (seen.empty() || seen.back() != text) seen.push_back(text);
      if (framesToFirst < 0 && text == Key().Infors[0]) framesToFirst = i;
      Frames(1);
    }
    std::vector<std::string> expected;
    for (size_t message : {size_t{0}, c.second}) {
      const std::string& m = Key().Infors[message];
      for (int n = 0; n <= GameKey::CharacterCount(m); ++n) expected.push_back(GameKey::FirstCharacters(m, n));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_NEAR(framesToFirst, GameKey::CharacterCount(Key().Infors[0]), 1) << "a character a frame";
    EXPECT_TRUE(Raised(GameEvents::Take(), "complete"));
    EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf());
    EXPECT_FALSE(Key().PannelInfor->ActiveSelf());
  }
}

TEST_F(Exits, KeyMessagesAreTheStorysWords) {
  Start(ExitMap({"S.K", "###"}));
  ASSERT_EQ(Key().Infors.size(), 3u);
  EXPECT_EQ(Key().Infors[0], "Congratulation!!! \r\nYou have finished the Stage.\r\nYou have collected the EGG,");
  EXPECT_EQ(Key().Infors[1],
            "But..................\r\nThis EGG is not really.\r\nLet\u2019s go ahead to find the Right EGG.");
  EXPECT_EQ(Key().Infors[2], "Congratulations!!! \r\nYou have saved the Princess!");
  EXPECT_EQ(GameKey::FirstCharacters("Let\u2019s", 4), "Let\u2019") << "the apostrophe is one character";
  EXPECT_EQ(GameKey::FirstCharacters("Let\u2019s", 3), "Let");
}

// P shows the story while the key is in the level; skip ends it at once with the level complete,
// and neither a later P nor the typing completes it a second time.
TEST_F(Exits, PShowsTheStoryAndSkipCompletesTheLevelOnce) {
  Start(ExitMap({std::string(12, '.'), "..S......K..", std::string(12, '#')}));
  ASSERT_TRUE(Key().gameObject().ActiveSelf());
  EXPECT_FALSE(Key().PannelInfor->ActiveSelf());
  Press(eng::Key::P);
  ASSERT_TRUE(Key().PannelInfor->ActiveSelf());
  Frames(10);
  const std::string typed = Key().TextView->text;
  EXPECT_FALSE(typed.empty());
  EXPECT_NE(typed, Key().Infors[0]);

  ASSERT_TRUE(Tap("ButtonSkip"));
  EXPECT_FALSE(Key().PannelInfor->ActiveSelf());
  EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf());
  EXPECT_EQ(world.map->Level, 2);
  Press(eng::Key::P);
  Frames(300);
  EXPECT_EQ(Key().TextView->text, typed) << "the typing stopped";
  EXPECT_EQ(world.map->Level, 2) << "the level was completed once";
  const std::vector<std::string> events = GameEvents::Take();
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
  PlayMap(AsciiMap({"S..", "###"}));
  EXPECT_FALSE(Key().gameObject().ActiveSelf()) << "a level without a key hides it";
}

// ---------------------------------------------------------------- tutorial signs

TEST_F(Exits, TutorialTextBreaksAfterTheFirstSpaceOnceALineHasTwentyCharacters) {
  struct Case {
    std::string content, shown;
  };
  const std::string noSpaceAfter20 = "Press down on a pipeXXXXXXXXXX";  // spaces only before 20
  const std::vector<Case> cases = {
      {"abcdefghijklmnopqrstuv wxyz123", "abcdefghijklmnopqrstuv \nwxyz123"},  // 30, the space at 22
      {noSpaceAfter20, noSpaceAfter20},
      // The inserted line feed counts as a character: the second space is the line's 20th.
      {"abcdefghijklmnopqrst uvwxyzabcdefghijkl nopq", "abcdefghijklmnopqrst \nuvwxyzabcdefghijkl \nnopq"},
  };
  Start(AsciiMap({"S..", "###"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TextTutorial::Instance->Show(c.content, 2.f, 1.f);
    EXPECT_TRUE(TextTutorial::Instance->gameObject().ActiveSelf());
    EXPECT_EQ(TextTutorial::Instance->gameObject().GetComponent<eng::TextMesh>()->Text(), c.shown);
    EXPECT_NEAR(TextTutorial::Instance->transform().Position().x, 2.f, 1e-5f);
  }
  TextTutorial::Instance->Hide();
  EXPECT_FALSE(TextTutorial::Instance->gameObject().ActiveSelf());
}

// A sign shows its hint 1 unit above its lower edge while the hero is in it, and only for him.
TEST_F(Exits, TutorialSignShowsItsHintWhileTheHeroIsInIt) {
  Start(AsciiMap({std::string(20, '.'), std::string(20, '.'), "..S.................", std::string(20, '#')}));
  eng::tiled::Layer layer;
  layer.name = "signs";
  layer.hasObjects = true;
  eng::tiled::Object sign;
  sign.x = 6 * 56;
  sign.y = 0;
  sign.width = 112;
  sign.height = 3 * 56;  // down to the floor of row 2
  sign.properties.push_back({"Content", "Hold the jump button to jump higher", true});
  layer.objects.push_back(sign);
  world.classic->CreateHuongDan(layer);
  const TutorialBox* box = world.map->GameMapTransform->gameObject().GetComponentInChildren<TutorialBox>();
  ASSERT_NE(box, nullptr);
  eng::GameObject& text = TextTutorial::Instance->gameObject();

  Hold(eng::Key::Right);
  ASSERT_TRUE(Until([&] { return text.ActiveSelf(); }, 120));
  EXPECT_EQ(text.GetComponent<eng::TextMesh>()->Text(), "Hold the jump button \nto jump higher");
  EXPECT_NEAR(text.transform().Position().x, box->transform().Position().x, 1e-4f);
  EXPECT_NEAR(text.transform().Position().y, -2 * kTile - 0.28f + 1.f, 0.02f);
  ASSERT_TRUE(Until([&] { return !text.ActiveSelf(); }, 120));
  EXPECT_GT(HeroX(), 8 * kTile - 0.28f) << "hidden once he has walked out of it";
}

}  // namespace
}  // namespace lumbro::test
