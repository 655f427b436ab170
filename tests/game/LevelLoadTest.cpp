// Building levels from map documents: coordinates, bounds, layers, sheets and backgrounds,
// broken maps, and maps re-saved by the Tiled editor.
#include "GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "bench/BenchMaps.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/tiled/TiledMap.h"
#include "game/level/ClassicLoader.h"
#include "game/level/MapChecks.h"
#include "game/play/BackgroundController.h"

namespace lumbro::test {
namespace {

// Each test loads maps into the fixture's world and then reads what the load left there: the
// objects under the map root, the load error, the sheet and background numbers, the camera limits
// and the panels. A map comes in either as document text through PlayMap, or by setting Mode, Map
// and Level and calling the loader, so those fields must be set first. Loads within one test share
// the same world, and several tests depend on that to show that nothing of an earlier level
// survives into the next.
class LevelLoad : public GameFixture {
 protected:
  // Looks only at direct children of the map root and keeps their order, which some tests compare
  // against. The pointers are borrowed: a reset empties the root, so call this again after each
  // load instead of keeping an old result.
  std::vector<eng::GameObject*> Children(std::string_view templateName) {
    std::vector<eng::GameObject*> out;
    for (eng::Transform* t : world.map->GameMapTransform->Children())
      if (t->gameObject().TemplateName() == templateName) out.push_back(&t->gameObject());
    return out;
  }
  // The layer text is pasted in unchanged, so the caller writes the commas between layers, and an
  // empty string gives an empty list. With the default 4 by 3 size a layer's data needs exactly 12
  // numbers. Keys such as tile size and orientation are left out, which the loader accepts.
  std::string Doc(const std::string& layers, int w = 4, int h = 3) {
    return "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + ",\"layers\":[" + layers + "]}";
  }
};

// A cell's index gives its place: column is index % width, row is index / width, and y falls as
// rows go down. Index 11 in a map 4 wide is column 3, row 2, so it lands at (1.68, -1.12). Number
// 0 is an empty cell and number n takes sprite n - 1, so the 9 there shows sprite 8.
TEST_F(LevelLoad, TilesPlacedByCellWithSpriteOfTheirNumber) {
  // Two "Map" layers are both drawn, "map" is ignored, "bg" goes behind at depth 1.
  PlayMap(Doc(R"({"name":"Map","data":[0,1,0,0, 0,0,0,0, 0,0,0,9]},)"
              R"({"name":"Map","data":[0,0,0,0, 0,0,2,0, 0,0,0,0]},)"
              R"({"name":"map","data":[3,3,3,3, 3,3,3,3, 3,3,3,3]},)"
              R"({"name":"bg","data":[0,0,0,0, 4,0,0,0, 0,0,0,0]})"));
  ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  auto tiles = Children("TilePrefab");
  // Two tiles come from the first layer and one each from the second and the background. The
  // twelve 3s of the lower-case layer would raise the count to 16 if layer names were matched
  // without regard to case.
  ASSERT_EQ(tiles.size(), 4u);
  const auto& sheet = *world.map->ImgTiles;
  // Rows stand in the order the tiles are built: layer by layer, and by index within a layer. The
  // comparison is by position in the list, so a changed build order fails even when every tile is
  // in its right place.
  struct {
    float x, y, z;
    int sprite;
  } want[] = {{0.56f, 0, 0, 0}, {3 * 0.56f, -2 * 0.56f, 0, 8}, {2 * 0.56f, -0.56f, 0, 1}, {0, -0.56f, 1, 3}};
  for (size_t i = 0; i < 4; ++i) {
    const eng::Vec3 p = tiles[i]->transform().Position();
    EXPECT_NEAR(p.x, want[i].x, 1e-5);
    EXPECT_NEAR(p.y, want[i].y, 1e-5);
    EXPECT_EQ(p.z, want[i].z);
    // Compares addresses, not pictures: the tile must point into the sheet that the map currently
    // holds.
    EXPECT_EQ(tiles[i]->GetComponent<eng::SpriteRenderer>()->sprite,
              &sheet.sprites[static_cast<size_t>(want[i].sprite)]);
  }
}

// Map pixels become units at 100 to 1, with y flipped. The object's origin also moves by half a
// cell, because tiles are centred on their positions: x is 280 / 100 - 0.28 = 2.52 and y is -560 /
// 100 + 0.28 = -5.32.
TEST_F(LevelLoad, PolygonColliderConversion) {
  PlayMap(Doc(
      R"({"name":"Collider","objects":[{"x":280,"y":560,"polygon":[{"x":0,"y":0},{"x":560,"y":0},{"x":560,"y":56},{"x":0,"y":56}]},)"
      R"({"x":10,"y":10,"width":5,"height":5}]})",
      100, 15));
  auto polys = Children("ColliderPrefab");
  ASSERT_EQ(polys.size(), 1u) << "objects without a polygon are skipped";
  eng::GameObject& go = *polys[0];
  EXPECT_EQ(go.Name(), "polygon");
  EXPECT_EQ(go.Tag(), "Ground");
  EXPECT_EQ(eng::LayerMask::LayerToName(go.Layer()), "Ground");
  EXPECT_NEAR(go.transform().Position().x, 2.52f, 1e-5);
  EXPECT_NEAR(go.transform().Position().y, -5.32f, 1e-5);
  // Points are relative to the object, so they are scaled and flipped but get no half-cell shift:
  // (560, 56) becomes (5.6, -0.56). Shifting them as well would count the offset twice.
  const auto& pts = go.GetComponent<eng::PolygonCollider2D>()->Points();
  const eng::Vec2 want[] = {{0, 0}, {5.6f, 0}, {5.6f, -0.56f}, {0, -0.56f}};
  ASSERT_EQ(pts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(pts[i].x, want[i].x, 1e-5);
    EXPECT_NEAR(pts[i].y, want[i].y, 1e-5);
  }
}

TEST_F(LevelLoad, CameraBoundsFromMapSize) {
  // Set before the map is played, because the horizontal limits checked below depend on the
  // camera's half-width.
  world.camera->aspect = 3.f / kCameraHalfHeight;  // half-width 3
  PlayMap(AsciiMap({std::string(100, '.'), "S" + std::string(99, '.'), std::string(100, '#')}));
  // The limits keep the view inside the map's outer edges. The first cell is centred on 0, so the
  // left edge is at -0.28 and the camera stops at -0.28 + 3 = 2.72. The right edge is 100 * 0.56 -
  // 0.28 = 55.72, which leaves 52.72.
  EXPECT_NEAR(world.manager->MinX, 2.72f, 1e-4);
  EXPECT_NEAR(world.manager->MaxX, 52.72f, 1e-4);
  // The bottom edge of three rows is -3 * 0.56 + 0.28 = -1.4, and the camera stays half its height
  // above that.
  EXPECT_NEAR(world.manager->MinY, kCameraHalfHeight - 0.56f * 3 + 0.28f, 1e-4);
  EXPECT_EQ(world.manager->MaxY, 0.f);
}

TEST_F(LevelLoad, HeroStartAndCameraStart) {
  // Left of Cam_Width the camera starts at its left limit; further right, 3 units ahead.
  PlayMap(AsciiMap({"S.........................................", "..........................................",
                    "##########################################"}));
  EXPECT_NEAR(HeroX(), 0.f, 1e-5);
  EXPECT_NEAR(world.camera->transform().Position().x, world.manager->Cam_Width, 1e-5);
  EXPECT_TRUE(Hero().gameObject().ActiveSelf());
  std::string far(42, '.');
  far[30] = 'S';
  PlayMap(AsciiMap({far, std::string(42, '.'), std::string(42, '#')}));
  EXPECT_NEAR(HeroX(), 30 * 0.56f, 1e-4);
  // Column 30 puts the hero at 16.8 and the camera at 19.8.
  EXPECT_NEAR(world.camera->transform().Position().x, 30 * 0.56f + 3, 1e-4);
  EXPECT_EQ(world.manager->LengMove, 0.f);
  // two starts: the later in row order wins
  PlayMap(AsciiMap({"S...S.....", "..S.......", "##########"}));
  // The winner is the start in row 1, column 2, although the one in row 0, column 4 is further
  // right: rows are compared before columns.
  EXPECT_NEAR(HeroX(), 2 * 0.56f, 1e-5);
  EXPECT_NEAR(HeroY(), -0.56f, 1e-5);
}

TEST_F(LevelLoad, ItemBlocksAreNamedByNumberAndSolid) {
  PlayMap(AsciiMap({"..........", "..B.......", "S.........", "##########"}));
  auto blocks = Children("BlockPrefabs");
  ASSERT_EQ(blocks.size(), 1u);
  // The block's name is the number of its cell, here 5, and its picture follows the same
  // number-minus-one rule as the tiles.
  EXPECT_EQ(blocks[0]->Name(), "5");
  EXPECT_EQ(blocks[0]->GetComponent<eng::SpriteRenderer>()->sprite, &world.map->ImgTiles->sprites[4]);
  EXPECT_EQ(eng::LayerMask::LayerToName(blocks[0]->Layer()), "Box");
}

TEST_F(LevelLoad, SheetAndBackgroundTable) {
  struct {
    int map, level, sheet, background;
  } table[] = {{1, 1, 1, 0}, {1, 2, 2, 1}, {1, 3, 3, 2}, {1, 4, 3, 2}, {2, 1, 1, 0}, {2, 2, 1, 0}, {2, 3, 3, 2},
               {3, 1, 1, 1}, {3, 2, 1, 1}, {3, 3, 3, 2}, {4, 1, 1, 0}, {4, 2, 2, 1}, {4, 3, 3, 2}, {5, 1, 1, 0},
               {5, 2, 1, 0}, {5, 3, 3, 2}, {6, 1, 1, 1}, {6, 2, 1, 1}, {6, 3, 3, 2}, {7, 1, 1, 0}, {7, 2, 1, 0},
               {7, 3, 3, 2}, {8, 1, 1, 0}, {8, 2, 1, 0}, {8, 3, 1, 0}, {8, 4, 1, 0}};
  // Only the look is loaded here, no map is built. The rows run in play order, so a 1-4 that
  // merely kept the look of 1-3 would pass too; the loop further down rules that out.
  for (const auto& t : table) {
    world.map->Map = t.map;
    world.map->Level = t.level;
    world.classic->LoadBackground();
    EXPECT_EQ(world.map->TiledMapNumber(), t.sheet) << t.map << "-" << t.level;
    EXPECT_EQ(world.map->BackgroundNumber(), t.background) << t.map << "-" << t.level;
  }
  // A castle looks the same whatever was loaded before it: a fresh start, another world, a troll
  // level with a look of its own.
  for (int map = 1; map <= 8; ++map) {
    world.map->Map = map;
    world.map->Level = 3;
    world.classic->LoadBackground();
    const int sheet = world.map->TiledMapNumber(), background = world.map->BackgroundNumber();
    for (auto [before, beforeBg] : {std::pair{0, 0}, {2, 1}, {4, 3}}) {
      // Puts a foreign look in place before the castle is loaded. The sheets used, 0, 2 and 4,
      // match no world's level 3, which has 3 or 1, so a castle that just kept the current look
      // fails in every world.
      world.map->SetLevelLook(before, beforeBg);
      world.map->Level = 4;
      world.classic->LoadBackground();
      EXPECT_EQ(world.map->TiledMapNumber(), sheet) << map << "-4 after sheet " << before;
      EXPECT_EQ(world.map->BackgroundNumber(), background) << map << "-4 after sheet " << before;
    }
  }
}

TEST_F(LevelLoad, TrollLevelsPickSheetAndBackground) {
  world.map->Mode = kModeTroll;
  for (auto [level, sheet, background] : {std::tuple{1, 1, 0}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3}}) {
    world.map->Level = level;
    world.classic->LoadTrollMap();
    EXPECT_EQ(world.map->TiledMapNumber(), sheet);
    EXPECT_EQ(world.map->BackgroundNumber(), background);
    EXPECT_EQ(world.manager->TimePlay, 500);
    EXPECT_EQ(world.manager->Score, 0);
  }
  // Level 5 has no fixed look to compare with, so the check is a range, repeated to cover looks
  // that differ from one load to the next.
  for (int i = 0; i < 20; ++i) {
    world.map->Level = 5;
    world.classic->LoadTrollMap();
    EXPECT_GE(world.map->TiledMapNumber(), 1);
    EXPECT_LE(world.map->TiledMapNumber(), 4);
    EXPECT_GE(world.map->BackgroundNumber(), 0);
    EXPECT_LE(world.map->BackgroundNumber(), 3);
  }
  // The background number is an index into the groups, and the group it picks must be the one
  // switched on.
  EXPECT_TRUE(world.background->Groups[static_cast<size_t>(world.map->BackgroundNumber())]->ActiveSelf());
}

// The castles stand inside the keep: its wall covers whichever background the level keeps, and
// leaves with the castle. Its picture slides with the camera.
TEST_F(LevelLoad, TheKeepWallStandsBehindTheCastlesOnly) {
  // The order matters, as each load follows the one before in the same world. A castle is followed
  // by a level that must take the wall away again, and troll level 4 shows that the level number
  // alone does not bring the wall.
  const struct {
    GameMode mode;
    int map, level;
    bool keep;
  } loads[] = {
      {kModeClassic, 1, 3, false}, {kModeClassic, 1, 4, true}, {kModeClassic, 2, 1, false},
      {kModeClassic, 3, 4, true},  {kModeTroll, 0, 4, false},  {kModeOther, 0, 1, false},
  };
  // One wall object is switched on and off across all the loads, so this reference stays good for
  // the whole test.
  eng::GameObject& keep = *world.background->Keep;
  for (const auto& l : loads) {
    SCOPED_TRACE(std::to_string(l.mode) + ": " + std::to_string(l.map) + "-" + std::to_string(l.level));
    StartLevel(world, {l.mode, l.map, l.level, ""});
    EXPECT_EQ(keep.ActiveInHierarchy(), l.keep);
    EXPECT_TRUE(world.background->Groups[static_cast<size_t>(world.map->BackgroundNumber())]->ActiveSelf())
        << "the group the level picks is shown behind it";
  }
  // The loop ended on a level without the wall, so a castle is loaded again before its sliding is
  // measured.
  StartLevel(world, {kModeClassic, 1, 4, ""});
  auto* wall = keep.GetComponent<eng::ScrollingQuad>();
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wall->texture, nullptr);
  Hold(eng::Key::Right);
  Frames(5);
  // Read after a few frames of play, so that the comparison shows movement during the walk and not
  // an offset the wall began with.
  const float before = wall->textureOffset.x;
  Frames(60);
  EXPECT_GT(wall->textureOffset.x, before) << "the wall slides as the camera follows him";
}

TEST_F(LevelLoad, ALevelFourContinuedFirstWearsItsThirdLevelsLook) {
  world.map->Mode = kModeClassic;
  world.classic->LoadMap1(1, 4);  // nothing loaded before it
  EXPECT_EQ(world.map->TiledMapNumber(), 3);
  EXPECT_EQ(world.map->BackgroundNumber(), 2);
  EXPECT_TRUE(world.background->Groups[2]->ActiveSelf());
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
}

// Worlds 5 and 6 follow world 4 in play: the level after 4-4 is 5-1, and each level of both
// worlds, played in order, loads with the look of the world-and-level table (a castle keeps its
// level 3's sheet and background).
TEST_F(LevelLoad, WorldsFiveAndSixFollowInOrder) {
  world.map->Mode = kModeClassic;
  // Loading by world and level also records them on the map, and that is where NextLevel counts on
  // from: 4-4 leads to 5-1.
  world.classic->LoadMap1(4, 4);
  ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  const struct {
    int world, level, sheet, background;
  } order[] = {{5, 1, 1, 0}, {5, 2, 1, 0}, {5, 3, 3, 2}, {5, 4, 3, 2},
               {6, 1, 1, 1}, {6, 2, 1, 1}, {6, 3, 3, 2}, {6, 4, 3, 2}};
  for (const auto& want : order) {
    SCOPED_TRACE(std::to_string(want.world) + "-" + std::to_string(want.level));
    // Each pass continues from where the last one stopped, so the table must stay in play order. A
    // missing or swapped row would fail that row and those after it.
    world.map->NextLevel();
    world.map->Play();
    EXPECT_EQ(world.map->Map, want.world);
    EXPECT_EQ(world.map->Level, want.level);
    EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    EXPECT_EQ(world.map->TiledMapNumber(), want.sheet);
    EXPECT_EQ(world.map->BackgroundNumber(), want.background);
    // Floors for the width in cells and the object count: they tell a real level from the empty
    // one that a refused map leaves.
    EXPECT_GE(world.map->Width, 230);
    EXPECT_GT(world.map->GameMapTransform->ChildCount(), 100);
  }
}

TEST_F(LevelLoad, ShippedLevelsLoad) {
  world.map->Mode = kModeClassic;
  for (int w = 1; w <= 2; ++w)
    for (int level = 1; level <= 4; ++level) {
      world.classic->LoadMap1(w, level);
      EXPECT_TRUE(world.map->LastLoadError.empty()) << w << "-" << level << ": " << world.map->LastLoadError;
      EXPECT_GE(world.map->Width, 150);
      EXPECT_LE(world.map->Width, 240);
      EXPECT_GT(world.map->GameMapTransform->ChildCount(), 100);
    }
  world.map->Mode = kModeTroll;
  world.map->Level = 1;
  world.classic->LoadTrollMap();
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
}

TEST_F(LevelLoad, ResetMapReturnsEverythingToThePools) {
  PlayMap(AsciiMap({"..B.......", "S.........", "##########"}));
  // Without this guard the zero below would also hold for a map that built nothing.
  ASSERT_GT(world.map->GameMapTransform->ChildCount(), 0);
  world.map->ResetMap();
  EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0);
  world.map->ResetMap();  // an empty root: nothing to do
  EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0);
}

// Stacked floors of short platforms with a walker on each: every walker is a new pooled copy,
// and none of them may make the world filter its fixtures again (that once grew Box2D's list of
// moved proxies with walkers x fixtures until it crashed).
TEST_F(LevelLoad, DenseMapWithAWalkerOnEveryPlatformBuildsAndPlays) {
  const std::string doc = bench::DenseWalkerMap(1000, 200);
  // The document is parsed here separately from the game, so that the expected number of walkers
  // comes from the map data and not from the loader under test.
  eng::tiled::Map parsed;
  eng::tiled::ParseError err;
  ASSERT_TRUE(eng::tiled::Parse(doc, "dense", parsed, err)) << err.message;
  long walkers = 0;
  // Number 19 in this layer is the cell that becomes a Monster1 object. The count is assigned, not
  // added up, so it expects one layer of this name.
  for (const auto& layer : parsed.layers)
    if (layer.name == "Monster") walkers = std::count(layer.data.begin(), layer.data.end(), 19);
  // Keeps the test meaningful: a thinner generated map would no longer load the physics world
  // heavily.
  ASSERT_GT(walkers, 7000);
  // The first build has to create its copies. The second takes back those that the reset at the
  // end of the first pass returned, which is a different path through the pools and must give the
  // same counts.
  for (int build = 0; build < 2; ++build) {  // cold pools, then warm ones
    PlayMap(doc);
    ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    EXPECT_EQ(static_cast<long>(Children("Monster1").size()), walkers);
    EXPECT_GT(world.map->GameMapTransform->ChildCount(), 80000);
    // The build alone does not step the game; these frames run it with all the walkers present.
    Frames(30);
    EXPECT_TRUE(world.hero->gameObject().ActiveSelf());
    world.map->ResetMap();
  }
}

TEST_F(LevelLoad, BrokenMapsStopWithOneClearErrorAndAnEmptyLevel) {
  const std::string good = AsciiMap({"S...", "####"});
  // Most rows break one thing in a 4 by 3 map. Data must have exactly 12 numbers, so both 3 and
  // more than 12 are refused. The absurd size fits an int in each direction, but its product,
  // 4e18, does not. The run of 100000 open brackets must end in an error and not exhaust the stack
  // of a parser that calls itself for each level.
  struct {
    const char* what;
    std::string json;
    const char* expect;
  } cases[] = {
      {"malformed JSON", "{\"width\":4,", "fixture.json"},
      {"short data", Doc(R"({"name":"Map","data":[1,2,3]})"), "Map"},
      {"long data", Doc(R"({"name":"Map","data":[1,1,1,1,1,1,1,1,1,1,1,1,1]})"), "Map"},
      {"tile beyond the sheet", Doc(R"({"name":"Map","data":[0,0,0,0,0,0,0,0,0,0,0,999]})"), "index 11"},
      {"negative tile", Doc(R"({"name":"Map","data":[0,0,0,0,0,0,-1,0,0,0,0,0]})"), "Map"},
      {"negative width", Doc("", -4, 3), "width"},
      {"absurd size", Doc("", 2000000000, 2000000000), "width"},
      {"polygon point not a number",
       Doc(R"({"name":"Collider","objects":[{"x":0,"y":0,"polygon":[{"x":"a","y":0},{"x":1,"y":0},{"x":1,"y":1}]}]})"),
       "Collider"},
      {"bad base64", Doc(R"({"name":"Map","encoding":"base64","data":"!!!!"})"), "base64"},
      {"deep nesting", std::string(100000, '['), "fixture.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A good level is built first, so the empty root checked below proves that the refused map
    // cleared the old level. The log capture starts after it and counts only what the bad map
    // writes.
    PlayMap(good);
    ASSERT_GT(world.map->GameMapTransform->ChildCount(), 0);
    eng::LogCapture log;
    PlayMap(c.json);
    EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0) << "the level stays empty";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_NE(world.map->LastLoadError.find("fixture.json"), std::string::npos) << world.map->LastLoadError;
    EXPECT_NE(world.map->LastLoadError.find(c.expect), std::string::npos) << world.map->LastLoadError;
    // The game goes on: the hero waits off stage, so no life is lost in an empty level, and the
    // end panel offers the way home.
    EXPECT_FALSE(Hero().gameObject().ActiveSelf());
    EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf());
    // Runs the game on in the empty level, since a refused map must leave a state that can still
    // be updated.
    Frames(2);
  }
}

// A map played again is built from the document kept from its last parse: only while its file
// holds the same bytes. An edit under the same name is read anew, and a kept document that the
// level refuses is refused again.
TEST_F(LevelLoad, APlayedAgainMapBuildsTheSameAndAnEditedOneIsReadAnew) {
  // Every call plays under the same map name, so only the text can tell two documents apart. The
  // dump lists each built object, which makes equal strings mean equal levels.
  auto dump = [&](const std::string& json) {
    PlayMap(json);
    std::string lines;
    AppendLevelLines(lines, world);
    return lines;
  };
  const std::string two = AsciiMap({"S...", "##.#"}), three = AsciiMap({"S...", "####"});
  // The first play parses, the second may use the kept document, the third has one more ground
  // cell and must not use it, and the fourth returns to the first text.
  const std::string first = dump(two);
  EXPECT_EQ(dump(two), first);
  EXPECT_NE(dump(three), first) << "the edited file is built, not the kept document";
  EXPECT_EQ(dump(two), first);
  const std::string beyond = Doc(R"({"name":"Map","data":[0,0,0,0,0,0,0,0,0,0,0,999]})");
  // This text parses well and is refused only when its numbers are checked against the sheet. The
  // second pass must therefore repeat that check on a kept document and log its own error.
  for (int i = 0; i < 2; ++i) {
    eng::LogCapture log;
    PlayMap(beyond);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_NE(world.map->LastLoadError.find("index 11"), std::string::npos) << world.map->LastLoadError;
    EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0);
  }
}

// A document that cannot make a level, or whose numbers cannot be built, is refused with one line
// naming the file (and the layer and object where there is one) and what a level needs; the
// game goes on with the level-not-available panel.
TEST_F(LevelLoad, MapsThatCannotMakeALevelAreRefusedNamingWhatIsWrong) {
  // A valid bottom row of ground. Cases that include it have a layer the game knows, so they can
  // only be refused for the fault they add.
  const std::string ground = R"({"name":"Map","data":[0,0,0,0, 0,0,0,0, 1,1,1,1]})";
  // The first object is a sound triangle and the tested points go into the second. The message
  // must therefore say object 1, which shows that it names the faulty object and not just the
  // first.
  auto polygon = [&](const std::string& points) {
    return Doc(ground +
               R"(,{"name":"Collider","objects":[{"x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":56,"y":0},)"
               R"({"x":56,"y":56}]},{"x":10,"y":20,"polygon":[)" +
               points + "]}]}");
  };
  // The text becomes the leading keys of a single object, which the messages call object 0.
  auto pipe = [&](const std::string& box) {
    return Doc(ground + R"(,{"name":"Chui ong","objects":[{)" + box +
               R"(,"properties":[{"name":"Level","type":"string","value":"toi_level1_2"}]}]})");
  };
  // Well-formed layers whose names the game does not use, so the refusal must come from the names
  // and must list them.
  const std::string tiledLayers =
      R"({"name":"Ground","type":"tilelayer","width":4,"height":3,"data":[0,0,0,0,0,0,0,0,1,1,1,1]},)"
      R"({"name":"Objects","type":"objectgroup","objects":[]})";
  auto oriented = [&](const char* orientation) {
    return R"({"width":4,"height":3,"tilewidth":56,"tileheight":56,"orientation":")" + std::string(orientation) +
           R"(","layers":[)" + ground + "]}";
  };
  // Edges are numbered by their first point. In the bow tie, edge 0 from (0, 0) to (112, 56)
  // crosses edge 2 from (112, 0) to (0, 28). The pinched shape visits (28, 28) twice, where edge 1
  // ends and edge 4 arrives; neighbours may share a point, but these two may not. Distinct points
  // are counted, so four equal ones count as 1. The least int has no positive int counterpart, so
  // a distance check that negated it as an int would overflow.
  struct {
    const char* what;
    std::string json;
    const char* expect;
  } cases[] = {
      {"no layers key", R"({"width":4,"height":3,"tilewidth":56,"tileheight":56})",
       "fixture.json: the map has no \"layers\"; a level is built from the layers \"bg\", \"Map\", \"Item\", "
       "\"Monster\", \"Collider\", \"Chui ong\""},
      {"none of the game's layers",
       R"({"width":4,"height":3,"orientation":"orthogonal","renderorder":"right-down","layers":[)" + tiledLayers + "]}",
       "fixture.json: none of its layers is one a level is built from (it looked for \"bg\", \"Map\", \"Item\", "
       "\"Monster\", \"Collider\", \"Chui ong\"; found \"Ground\", \"Objects\")"},
      {"no layers at all", Doc(""), "found no layers)"},
      {"isometric", oriented("isometric"), "fixture.json: the map is \"isometric\"; a level is drawn \"orthogonal\""},
      {"hexagonal", oriented("hexagonal"), "fixture.json: the map is \"hexagonal\"; a level is drawn \"orthogonal\""},
      {"staggered", oriented("staggered"), "the map is \"staggered\""},
      {"two points", polygon(R"({"x":0,"y":0},{"x":56,"y":0})"),
       "fixture.json: layer 'Collider', object 1: a ground polygon needs at least 3 distinct points; it has 2"},
      {"all points equal", polygon(R"({"x":5,"y":5},{"x":5,"y":5},{"x":5,"y":5},{"x":5,"y":5})"),
       "layer 'Collider', object 1: a ground polygon needs at least 3 distinct points; it has 1"},
      {"no points", polygon(""), "object 1: a ground polygon needs at least 3 distinct points; it has 0"},
      {"on one line", polygon(R"({"x":0,"y":0},{"x":56,"y":56},{"x":112,"y":112})"),
       "object 1: the points of the ground polygon all lie on one line"},
      {"bow tie", polygon(R"({"x":0,"y":0},{"x":112,"y":56},{"x":112,"y":0},{"x":0,"y":28})"),
       "object 1: edges 0 and 2 of the ground polygon cross or touch"},
      {"pinched",
       polygon(R"({"x":0,"y":0},{"x":56,"y":0},{"x":28,"y":28},{"x":56,"y":56},{"x":0,"y":56},)"
               R"({"x":28,"y":28})"),
       "object 1: edges 1 and 4 of the ground polygon cross or touch"},
      {"point at the least int", polygon(R"({"x":0,"y":0},{"x":56,"y":-2147483648},{"x":56,"y":56})"),
       "object 1: point 1 (56, -2147483648) is further than 10000000 pixels from the object"},
      {"absurd polygon origin",
       Doc(ground + R"(,{"name":"Collider","objects":[{"x":1e300,"y":0,"polygon":[{"x":0,"y":0},{"x":5,"y":0},)"
                    R"({"x":5,"y":5}]}]})"),
       "fixture.json: layer 'Collider', object 0: \"x\" is 1e+300; it must be -10000000 to 10000000 pixels"},
      {"absurd box width", pipe(R"("x":0,"y":0,"width":1e300,"height":56)"),
       "fixture.json: layer 'Chui ong', object 0: \"width\" is 1e+300; it must be 0 to 10000000 pixels"},
      {"negative box height", pipe(R"("x":0,"y":0,"width":56,"height":-56)"),
       "layer 'Chui ong', object 0: \"height\" is -56; it must be 0 to 10000000 pixels"},
      {"box far below", pipe(R"("x":0,"y":-2147483648,"width":56,"height":56)"), "\"y\" is -2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayMap(AsciiMap({"S...", "####"}));
    // From the second case on, this also shows that a good map loads again after a refused one and
    // clears the old error.
    ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    eng::LogCapture log;
    PlayMap(c.json);
    // Stops the test here if the count is wrong, because the checks below read the first captured
    // line.
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_TRUE(log.Contains(c.expect)) << log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].text, world.map->LastLoadError) << "the one line is the panel's error";
    EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0) << "nothing of it is built";
    EXPECT_FALSE(Hero().gameObject().ActiveSelf());
    EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf()) << "the level-not-available panel";
  }
}

// A simple polygon in either winding, with a repeated closing point, a straight-through corner or
// repeated neighbours, is a good ground polygon.
TEST_F(LevelLoad, GoodGroundPolygonsPassTheirChecks) {
  // The second shape runs the other way round and repeats its first point at the end. The third
  // has (28, 0) in the middle of a straight edge and (56, 56) twice in a row. The last lies
  // exactly on the 10000000 pixel limit, which is still allowed.
  const std::vector<std::vector<eng::tiled::PolyPoint>> good = {
      {{0, 0}, {56, 0}, {56, 56}},
      {{0, 0}, {0, 56}, {56, 56}, {56, 0}, {0, 0}},
      {{0, 0}, {28, 0}, {56, 0}, {56, 56}, {56, 56}, {0, 56}},
      {{0, 0}, {112, 0}, {112, 56}, {84, 56}, {84, 28}, {28, 28}, {28, 56}, {0, 56}},  // a notch
      {{-10000000, -10000000}, {10000000, -10000000}, {10000000, 10000000}},
  };
  // An empty string means that no fault was found; otherwise the result is the text describing it.
  for (const auto& points : good) EXPECT_EQ(PolygonFault(points), "") << points.size() << " points";
}

TEST_F(LevelLoad, ObjectCellsThatCannotBeBuiltAreSkippedWithAWarning) {
  eng::LogCapture log;
  // 999 is beyond the sheet; 63 is a fish spawner on the map's right edge.
  PlayMap(Doc(R"({"name":"Map","data":[1,1,1,1, 0,0,0,0, 0,0,0,0]},)"
              R"({"name":"Item","data":[0,0,0,0, 999,5,0,0, 0,0,0,45]},)"
              R"({"name":"Monster","data":[0,0,0,0, 0,0,0,0, 0,0,0,63]})"));
  // A number beyond the sheet is fatal in the "Map" layer but costs only its own cell in the
  // "Item" layer.
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  // The two are the 999 and the 63. The exact count also shows that the 45 in the same corner cell
  // draws no warning.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("fixture.json: layer 'Item', index 4: number 999"));
  EXPECT_TRUE(log.Contains("fixture.json: layer 'Monster', index 11: number 63"));
  // The 5 stands right after the skipped 999, so building it shows that the loop went on past the
  // bad cell.
  EXPECT_EQ(Children("BlockPrefabs").size(), 1u) << "the rest of the layer is built";
  EXPECT_EQ(Children("TilePrefab").size(), 4u);
}

TEST_F(LevelLoad, MissingMapLogsAnErrorAndOffersTheWayHome) {
  eng::LogCapture log;
  world.map->Mode = kModeClassic;
  // The missing file is found out by the loader itself: the world and level are taken as given and
  // the error names the map they lead to.
  world.classic->LoadMap1(8, 5);  // a world has four levels: no such map is shipped
  ASSERT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("map Maps/level8_5 does not exist"));
  EXPECT_EQ(world.map->GameMapTransform->ChildCount(), 0);
  EXPECT_FALSE(Hero().gameObject().ActiveSelf()) << "no life is lost in an empty level";
  EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf()) << "the way home";
  EXPECT_FALSE(world.manager->IsCoroutineRunning(world.manager->CountPlayTime)) << "no time-out either";
}

// Every shipped map, re-saved by the real editor, builds the identical level.
TEST_F(LevelLoad, MapsResavedByTiledBuildTheSameLevel) {
  // The shell returns 0 only when the program is found, so machines without the editor skip the
  // test and do not fail it.
  if (std::system("command -v tiled >/dev/null 2>&1") != 0) GTEST_SKIP() << "the Tiled editor is not installed";
  const auto dir = TempDir("tiled");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LUMBRO_ASSET_DIR) + "/Maps"))
    if (entry.path().extension() == ".json" && entry.path().filename().string().rfind("level", 0) == 0)
      names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes each run go through the maps in the same order.
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 15u) << "worlds 1 and 2, their bonus rooms and troll level 1";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string in = std::string(LUMBRO_ASSET_DIR) + "/Maps/" + name + ".json";
    const std::string out = (dir / (name + ".json")).string();
    // The offscreen platform lets the Qt program run without a display, and the quotes keep paths
    // with spaces in one piece.
    const std::string cmd =
        "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + in + "' '" + out + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Both files are played in place of level 1-1. World, level and mode are the same for each
    // dump, so a difference can come only from the map file.
    auto dump = [&](const std::string& path) {
      world.map->Mode = kModeClassic;
      world.map->Map = 1;
      world.map->Level = 1;
      world.map->MapFileOverride = path;
      world.map->Play();
      // Cleared straight after the play, or later loads would still use this file in place of
      // their own level.
      world.map->MapFileOverride.clear();
      EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
      std::string lines;
      AppendLevelLines(lines, world);
      return lines;
    };
    const std::string original = dump(in);
    const std::string resaved = dump(out);
    // Two empty dumps would be equal too; this makes sure there was a level to compare.
    EXPECT_GT(original.size(), 1000u);
    EXPECT_EQ(original, resaved);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumbro::test
