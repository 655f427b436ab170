// The other maps: the load's steps and order, map pixels to positions with the half-tile offset
// of 32-pixel tiles, each object layer's builder, the background by level, the flag, the continue,
// the pipes inside a map, and maps with errors. The maps are small fixtures written here, drawn
// with a sheet of the suite's own.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/enemies/Monster6.h"
#include "game/level/Finish.h"
#include "game/level/OtherMapPipe.h"
#include "game/level/OtherMapsLoader.h"
#include "game/platforms/platform_base.h"
#include "game/platforms/platform_zigzag.h"
#include "game/play/BackgroundController.h"
#include "game/ui/ContinuePage.h"

namespace lumbro::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- fixture maps

/// An object of a fixture map, in map pixels; `properties` is the JSON of its "properties".
struct MapObject {
  double x = 0, y = 0, w = 0, h = 0;
  std::string properties;
};

std::string ObjectsLayer(const std::string& name, const std::vector<MapObject>& objects) {
  std::string out = "{\"name\":\"" + name + "\",\"type\":\"objectgroup\",\"objects\":[";
  for (size_t i = 0; i < objects.size(); ++i) {
    const MapObject& o = objects[i];
    char pos[160];
    std::snprintf(pos, sizeof pos, "\"x\":%.17g,\"y\":%.17g,\"width\":%.17g,\"height\":%.17g", o.x, o.y, o.w, o.h);
    out += (i ? ",{" : "{") + std::string("\"id\":") + std::to_string(i + 1) + "," + pos;
    if (!o.properties.empty()) out += ",\"properties\":" + o.properties;
    out += "}";
  }
  return out + "]}";
}

std::string TilesLayer(const std::string& name, const std::vector<int>& data) {
  std::string out = "{\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"data\":[";
  for (size_t i = 0; i < data.size(); ++i) out += (i ? "," : "") + std::to_string(data[i]);
  return out + "]}";
}

/// The fixture maps are 60 x 27 tiles: ground from row 20 down, the hero's start on it at
/// column 5 (the centre of the tile above the ground).
constexpr int kW = 60, kH = 27, kGroundRow = 20;
constexpr double kPx = 32;
constexpr double kStartX = 5 * kPx + 16, kStartY = (kGroundRow - 1) * kPx + 16;
constexpr float kGroundTop = 0.16f - kGroundRow * 0.32f;

std::vector<int> EmptyTiles() { return std::vector<int>(kW * kH, 0); }
std::vector<int> GroundTiles() {
  std::vector<int> data = EmptyTiles();
  for (int i = kGroundRow * kW; i < kW * kH; ++i) data[static_cast<size_t>(i)] = 1;
  return data;
}

/// Three tile layers, the ground's box and the hero's start.
std::vector<std::string> BasicLayers() {
  return {TilesLayer("back", EmptyTiles()), TilesLayer("ground", GroundTiles()), TilesLayer("front", EmptyTiles()),
          ObjectsLayer("physics", {{0, kGroundRow * kPx, kW * kPx, (kH - kGroundRow) * kPx}}),
          ObjectsLayer("player", {{kStartX, kStartY}})};
}

std::string OtherMapJson(const std::vector<std::string>& layers, const std::string& image = "fixture.png", int w = kW,
                         int h = kH) {
  std::string out = "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                    ",\"tilewidth\":32,\"tileheight\":32,\"tilesets\":[{\"firstgid\":1,\"image\":\"" + image +
                    "\",\"tilewidth\":32,\"tileheight\":32}],\"layers\":[";
  for (size_t i = 0; i < layers.size(); ++i) out += (i ? "," : "") + layers[i];
  return out + "]}";
}

std::vector<std::string> With(std::vector<std::string> layers, const std::string& more) {
  layers.push_back(more);
  return layers;
}

// ---------------------------------------------------------------- the suite's assets

/// The game's assets plus a tile sheet "OtherMaps/fixture" (40 tiles) and the two box sheets, all
/// cut from a classic sheet: made once for the test program.
const fs::path& FixtureAssets() {
  static const struct Root {
    fs::path path;
    Root() {
      path = fs::temp_directory_path() / ("lumbro-othermaps-assets-" + std::to_string(getpid()));
      fs::remove_all(path);
      fs::copy(LUMBRO_ASSET_DIR, path, fs::copy_options::recursive);
      const fs::path png = fs::path(LUMBRO_ASSET_DIR) / "Maps" / "map1.png";
      auto sheet = [&](const std::string& name, int count) {
        fs::create_directories((path / name).parent_path());
        fs::copy_file(png, path / (name + ".png"), fs::copy_options::overwrite_existing);
        std::ofstream(path / (name + ".sheet.json"))
            << "{\"cellWidth\":32,\"cellHeight\":32,\"pixelsPerUnit\":100,\"pivot\":[0.5,0.5],\"count\":" << count
            << "}";
      };
      sheet("OtherMaps/fixture", 40);
      sheet("OtherMapImages/destroyblock_new", 8);
      sheet("OtherMapImages/bonusblock", 1);
    }
    ~Root() { fs::remove_all(path); }
  } root;
  return root.path;
}

class OtherMaps : public GameFixture {
 protected:
  std::string AssetRoot() const override { return FixtureAssets().string(); }

  /// Writes the map and starts it as other map `level`; the load's error, empty when it plays.
  std::string Play(const std::string& json, int level = 1) {
    const fs::path path = dir() / "fixture.json";
    std::ofstream(path) << json;
    return StartLevel(world, {kModeOther, 0, level, path.string()});
  }
  std::vector<eng::GameObject*> Children(std::string_view templateName) {
    std::vector<eng::GameObject*> out;
    for (eng::Transform* t : world.map->GameMapTransform->Children())
      if (t->gameObject().TemplateName() == templateName) out.push_back(&t->gameObject());
    return out;
  }
  bool PanelShown() const { return world.page->GameoverPopop->ActiveSelf(); }
};

void ExpectAt(const eng::GameObject& go, float x, float y) {
  const eng::Vec3 p = go.transform().Position();
  EXPECT_NEAR(p.x, x, 1e-4f) << go.Name();
  EXPECT_NEAR(p.y, y, 1e-4f) << go.Name();
}

// ---------------------------------------------------------------- the load

TEST_F(OtherMaps, StartsInOneLifeWithTheModesPurseAndTheCameraAboveTheHero) {
  prefs().SetInt("ModernCoin", 42);
  world.manager->Score = 900;
  ASSERT_EQ(Play(OtherMapJson(BasicLayers()), 7), "");
  EXPECT_EQ(world.map->Mode, kModeOther);
  EXPECT_EQ(world.map->Level, 7);
  EXPECT_EQ(world.manager->Coin, 42);
  EXPECT_EQ(world.manager->Score, 0);
  EXPECT_EQ(world.manager->Live, 1);
  EXPECT_EQ(world.manager->TimePlay, 300);
  EXPECT_EQ(world.map->_size, 0.32f);
  EXPECT_FALSE(Hero().IsBig());
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_NEAR(HeroX(), 1.60f, 1e-5f);
  EXPECT_NEAR(HeroY(), kGroundTop + 0.16f, 1e-5f);
  const eng::Vec3 cam = world.camera->transform().Position();
  EXPECT_NEAR(cam.x, 1.60f, 1e-5f);
  EXPECT_NEAR(cam.y, kGroundTop + 0.16f + 3, 1e-5f);
  // Bounds of 0.32 tiles: half a tile in from the map's outer edges.
  const float a = world.camera->aspect * world.camera->orthographicSize;
  EXPECT_NEAR(world.manager->MinX, a - 0.16f, 1e-4f);
  EXPECT_NEAR(world.manager->MaxX, 0.32f * kW - (a - 0.16f) - 0.32f, 1e-4f);
  EXPECT_NEAR(world.manager->MinY, world.camera->orthographicSize - 0.32f * kH + 0.16f, 1e-4f);
  Settle();
  EXPECT_TRUE(Hero().CheckGround()) << "the physics layer is the ground";
  EXPECT_NEAR(HeroY(), kGroundTop, 0.02f);
}

TEST_F(OtherMaps, TileLayersAreTheFirstThreeDrawnFromTheFrontBack) {
  // Each tile layer has one tile: its number tells the layers apart, its cell the placement.
  auto one = [](int cell, int g) {
    std::vector<int> data = EmptyTiles();
    data[static_cast<size_t>(cell)] = g;
    return data;
  };
  struct Case {
    const char* what;
    std::vector<std::string> layers;
    std::vector<std::pair<int, int>> numberAndOrder;
  };
  const std::vector<Case> cases = {
      {"three tile layers",
       {TilesLayer("a", one(0, 1)), TilesLayer("b", one(kW + 2, 2)), TilesLayer("c", one(2 * kW + 3, 3))},
       {{3, 0}, {2, -1}, {1, -2}}},
      {"an object layer in front",
       {TilesLayer("a", one(0, 1)), TilesLayer("b", one(kW + 2, 2)), ObjectsLayer("coins", {})},
       {{2, 0}, {1, -1}}},
      {"a fourth tile layer is not drawn",
       {ObjectsLayer("x", {}), TilesLayer("b", one(kW + 2, 2)), TilesLayer("c", one(2 * kW + 3, 3)),
        TilesLayer("d", one(5, 4))},
       {{3, 0}, {2, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Play(OtherMapJson(c.layers)), "");
    const auto tiles = Children("TilePrefab");
    ASSERT_EQ(tiles.size(), c.numberAndOrder.size());
    const eng::SpriteSheet& sheet = *world.map->ImgTiles;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const auto [g, order] = c.numberAndOrder[i];
      const auto* sr = tiles[i]->GetComponent<eng::SpriteRenderer>();
      EXPECT_EQ(sr->sprite, &sheet.sprites[static_cast<size_t>(g - 1)]) << "tile " << g;
      EXPECT_EQ(sr->sortingOrder, order) << "tile " << g;
      // Tile 1 in cell 0, tile 2 in row 1 column 2, tile 3 in row 2 column 3.
      const int cell = g == 1 ? 0 : g == 2 ? kW + 2 : 2 * kW + 3;
      ExpectAt(*tiles[i], (cell % kW) * 0.32f, -(cell / kW) * 0.32f);
    }
  }
  // A classic map after these draws its tiles at the classic order again.
  PlayMap(AsciiMap({"S...", "####"}));
  for (eng::GameObject* tile : Children("TilePrefab"))
    EXPECT_EQ(tile->GetComponent<eng::SpriteRenderer>()->sortingOrder, 0);
}

TEST_F(OtherMaps, EachLayerBuildsItsTemplateNamedAndPlaced) {
  // Every point object is at map pixels (160, 320): (1.6 - 0.16, 0.16 - 3.2).
  constexpr float kX = 1.44f, kY = -3.04f;
  struct Case {
    const char* layer;
    const char* properties;
    std::string_view templateName;
    const char* name;
    float radius = 0;  // the swinging platforms' path, units
  };
  const Case cases[] = {
      {"coins", "", "CoinPrefabs", "Coin"},
      {"enemies", R"({"1":"worm"})", "Monster1", "Monster1"},
      {"enemies", R"({"1":"snail"})", "Monster2", "Monster2"},
      {"enemies", R"({"1":"frog"})", "Monster3", "Monster3"},
      {"enemies", R"({"1":"chain"})", "FireRotate", "fireball"},
      {"enemies", R"({"1":"fireball"})", "FireUpDown", "fireball"},
      {"enemies", R"({"1":"skeleton","2":"1"})", "Boss1", "Boss1"},
      {"enemies", R"({"1":"skeleton","2":"2"})", "Boss2", "Boss2"},
      {"enemies", R"({"1":"skeleton"})", "Boss2", "Boss2"},
      {"destroyable_blocks", "", "BlockPrefabs", "5"},
      {"bonus_blocks", R"({"1":"coin"})", "CoinBox", "BonusCoinBox"},
      {"bonus_blocks", R"({"1":"mush"})", "MushroomBox", "MushroomBox"},
      {"bonus_blocks", R"({"1":"star"})", "StarBox", "MushroomBox"},
      {"hidden_blocks", R"({"1":"coin"})", "CoinBoxHidden", "BonusCoinBox"},
      {"hidden_blocks", R"({"1":"mush"})", "MushroomHiddenBox", "MushroomBox"},
      {"trampoline", "", "Loxo", "Trampoline"},
      {"hidden_bonus_level", "", "OtherMapPipe", "OtherMapPipe"},
      {"enemies_obstacles", "", "LimitMonster", "LimitMonster"},
      {"enemies", R"({"1":"saw"})", "Motor", "Saw"},
      {"platform_motor", "", "PlatformHorizontal", "Motor", 2},
      {"platform_horizontal", "", "PlatformHorizontal", "PlatformHorizontal", 3},
      {"platform_horizontal", R"({"1":"12"})", "PlatformHorizontal", "PlatformHorizontal", 4},
      {"platform_horizontal", R"({"1":"14"})", "PlatformHorizontal", "PlatformHorizontal", 2.8f},
      {"platform_vertical", "", "PlatformHVertical", "PlatformVertical"},
      {"platform_vertical_multiple", "", "PlatformHVertical", "PlatformVerticalMultiple"},
      {"platform_gravity", "", "PlatformGravity", "Platformgravity"},
      {"platform_motor_big", "", "PlatformHorizontalBig", "MotorBig"},
      {"stand_destroy_blocks", "", "StandDestroyBlock", "StandDestroyBlock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + c.properties);
    eng::LogCapture log;
    ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer(c.layer, {{160, 320, 0, 0, c.properties}})))), "");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    const auto built = Children(c.templateName);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]->Name(), c.name);
    EXPECT_TRUE(built[0]->ActiveSelf());
    // The spring stands half a classic tile lower (its own placement).
    ExpectAt(*built[0], kX, c.templateName == "Loxo" ? kY - 0.28f : kY);
    if (c.radius > 0) {
      // The motor platform swings to either side of its point, the others from it to the right.
      const auto* platform = built[0]->GetComponent<platform_base>();
      EXPECT_NEAR(platform->Radius, c.radius, 1e-6f);
      const bool big = std::string_view(c.name) == "Motor";
      EXPECT_NEAR(platform->Point1.x, big ? kX - c.radius : kX, 1e-5f);
      EXPECT_NEAR(platform->Point2.x, kX + c.radius, 1e-5f);
    }
    if (c.templateName == "Monster1") {
      EXPECT_NEAR(built[0]->transform().LocalScale().x, 1.2f, 1e-6f);
    }
    const std::string_view layer = c.layer;
    if (layer == "destroyable_blocks" || layer == "bonus_blocks" || layer == "hidden_blocks") {
      // Boxes of these maps are a 32-pixel tile, with the pictures of the box sheets.
      EXPECT_NEAR(built[0]->GetComponent<eng::BoxCollider2D>()->Size().x, 0.32f, 1e-6f);
      // A hidden block shows nothing; the star block looks like a brick (its own look).
      const bool question = layer == "bonus_blocks" && c.templateName != "StarBox";
      if (layer != "hidden_blocks") {
        EXPECT_EQ(built[0]->GetComponent<eng::SpriteRenderer>()->sprite,
                  question ? world.map->ImgWhatBox : world.map->ImgBoxNormal);
      }
    }
  }
  // The box sheets: brick and used box from one, the question block from the other.
  EXPECT_EQ(world.map->ImgBoxActived, world.map->ImgBoxNormal + 7);
}

TEST_F(OtherMaps, AZigzagPlatformNeedsRoomForItsFivePoints) {
  // The template climbs four steps of 1.28 and swings 1.92 to the right: from row 19 it stays
  // in the map, from row 14 it would climb out of the top, from column 57 out of the right side.
  const std::vector<MapObject> zigzags = {
      {10 * kPx + 16, 19 * kPx + 16}, {20 * kPx + 16, 14 * kPx + 16}, {57 * kPx + 16, 19 * kPx + 16}};
  eng::LogCapture log;
  ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer("platform_zigzag", zigzags)))), "");
  const auto built = Children("PlatformZigzag");
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0]->Name(), "PlatformZigzag");
  const auto& path = built[0]->GetComponent<platform_zigzag>()->ListPoint;
  ASSERT_EQ(path.size(), 5u);
  EXPECT_NEAR(path[0].y, kGroundTop + 0.16f, 1e-5f);
  ASSERT_EQ(log.Count(eng::LogLevel::Warning), 2);
  EXPECT_NE(log.Lines()[0].text.find("layer 'platform_zigzag', object 1: a zigzag platform needs room"),
            std::string::npos)
      << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[1].text.find("object 2"), std::string::npos);
}

TEST_F(OtherMaps, PlantsStandOffTheirPointAndFlyersBobAboutTheirs) {
  // A plant stands 0.28 left of and 0.84 above its point (out of its pipe); a bobbing flyer turns
  // a unit above and below the point it was placed at.
  eng::LogCapture log;
  const std::vector<MapObject> enemies = {{160, 320, 0, 0, R"({"1":"cactus"})"}, {260, 160, 0, 0, R"({"1":"vbird"})"}};
  ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer("enemies", enemies)))), "");
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  const auto plants = Children("Monster4");
  ASSERT_EQ(plants.size(), 1u);
  EXPECT_NEAR(plants[0]->transform().LocalPosition().x, 1.60f - 0.16f - 0.28f, 1e-4f);
  EXPECT_NEAR(plants[0]->transform().LocalPosition().y, 0.16f - 3.20f + 0.84f, 1e-4f);
  const auto birds = Children("Monster6");
  ASSERT_EQ(birds.size(), 1u);
  const auto* bird = birds[0]->GetComponent<Monster6>();
  ASSERT_NE(bird, nullptr);
  EXPECT_NEAR(bird->TopPosition().y, 0.16f - 1.60f + Monster6::kReach, 1e-4f);
  EXPECT_NEAR(bird->BottomPosition().y, 0.16f - 1.60f - Monster6::kReach, 1e-4f);
}

TEST_F(OtherMaps, GroundAndTrapBoxesFromTheirPixels) {
  // A box at (64, 96) of 128 x 32: centre (0.64 - 0.16 + 0.64, 0.16 - 0.96 - 0.16), size (1.28, 0.32).
  struct Case {
    const char* layer;
    const char* name;
    const char* physicsLayer;
    std::string_view tag;
    bool trigger;
  };
  const Case cases[] = {{"physics", "TileBoxCollider", "Ground", Tags::Ground, false},
                        {"trap", "Trap", "Monster", Tags::FireRotate, true}};
  // Both in one map, and then again the other way round: one template serves both.
  for (bool trapFirst : {false, true}) {
    std::vector<std::string> layers = BasicLayers();
    layers.erase(layers.begin() + 3);  // the map's own ground box
    std::vector<std::string> boxes = {ObjectsLayer("physics", {{64, 96, 128, 32}}),
                                      ObjectsLayer("trap", {{64, 96, 128, 32}})};
    if (trapFirst) std::swap(boxes[0], boxes[1]);
    layers.insert(layers.end(), boxes.begin(), boxes.end());
    ASSERT_EQ(Play(OtherMapJson(layers)), "");
    const auto built = Children("TileBoxColliderPrefab");
    ASSERT_EQ(built.size(), 2u);
    for (eng::GameObject* go : built) {
      const Case& c = cases[go->Name() == "Trap" ? 1 : 0];
      SCOPED_TRACE(c.layer);
      EXPECT_EQ(go->Name(), c.name);
      EXPECT_EQ(eng::LayerMask::LayerToName(go->Layer()), c.physicsLayer);
      EXPECT_EQ(go->Tag(), c.tag);
      ExpectAt(*go, 1.12f, -0.96f);
      const auto* box = go->GetComponent<eng::BoxCollider2D>();
      EXPECT_NEAR(box->Size().x, 1.28f, 1e-5f);
      EXPECT_NEAR(box->Size().y, 0.32f, 1e-5f);
      EXPECT_EQ(box->IsTrigger(), c.trigger);
    }
  }
}

TEST_F(OtherMaps, BackgroundByLevel) {
  struct Case {
    int level, background;
  };
  // The listed maps, then maps left out of the table: they take the nearest listed map's below.
  const Case cases[] = {{8, 0},  {9, 0},  {11, 0}, {13, 1},  {24, 1},  {27, 1},  {15, 2},  {44, 2},  {45, 2},
                        {47, 2}, {48, 2}, {49, 2}, {10, 3},  {20, 3},  {40, 3},  {50, 3},  {55, 3},  {64, 3},
                        {75, 3}, {80, 3}, {1, 0},  {7, 0},   {12, 0},  {14, 1},  {16, 2},  {30, 1},  {46, 2},
                        {56, 3}, {63, 3}, {76, 3}, {79, 3},  {81, 3}};
  for (const Case& c : cases) EXPECT_EQ(OtherMapsLoader::BackgroundOfLevel(c.level), c.background) << c.level;
  // Through loads: a map left out of the table looks the same whatever was played before it.
  const std::string json = OtherMapJson(BasicLayers());
  for (int before : {50, 8, 13}) {
    ASSERT_EQ(Play(json, before), "");
    ASSERT_EQ(Play(json, 30), "");
    EXPECT_EQ(world.map->BackgroundNumber(), 1) << "after " << before;
    EXPECT_TRUE(world.background->Groups[1]->ActiveSelf()) << "after " << before;
  }
}

TEST_F(OtherMaps, TheFlagStandsAtTheFirstFinishObject) {
  Finish& finish = *Finish::Instance;
  struct Case {
    std::vector<MapObject> objects;
    bool shown;
    int warnings;
  };
  const Case cases[] = {{{}, false, 0}, {{{640, 608}}, true, 0}, {{{640, 608}, {960, 608}}, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects.size());
    // The last map's flag must not stay up in a map without one.
    finish.gameObject().SetActive(true);
    eng::LogCapture log;
    ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer("finish", c.objects)))), "");
    EXPECT_EQ(finish.gameObject().ActiveSelf(), c.shown);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings);
    if (c.shown) ExpectAt(finish.gameObject(), 6.24f, -5.92f);
  }
}

TEST_F(OtherMaps, AContinueStartsAtTheCheckpointWithTheLongProtection) {
  world.manager->CheckPoint = {9.6f, kGroundTop + 1, 0};
  ContinuePage::Watched = true;
  ASSERT_EQ(Play(OtherMapJson(BasicLayers())), "");
  EXPECT_FALSE(ContinuePage::Watched);
  EXPECT_NEAR(HeroX(), 9.6f, 1e-5f);
  EXPECT_NEAR(HeroY(), kGroundTop + 1, 1e-5f);
  EXPECT_TRUE(Hero().IsProteced());
  Frames(120);  // two seconds: the short protection would be over
  EXPECT_TRUE(Hero().IsProteced());
  Frames(72);
  EXPECT_FALSE(Hero().IsProteced());
  // Without a continue the hero starts at the map's start, unprotected.
  ASSERT_EQ(Play(OtherMapJson(BasicLayers())), "");
  EXPECT_NEAR(HeroX(), 1.6f, 1e-5f);
  EXPECT_FALSE(Hero().IsProteced());
}

// ---------------------------------------------------------------- pipes inside the map

TEST_F(OtherMaps, PipesLeadToTheirSpotsInTheSameMap) {
  // The hero starts on a pipe at his start; the fall spot is over the ground at column 30, the
  // spawn spot at column 40. Fall and spawn pipes lead nowhere.
  const double pipeY = kGroundRow * kPx;
  struct Case {
    const char* type;
    float toX;  // 0: he stays
  };
  const Case cases[] = {{"enter", 9.6f}, {"exit", 12.8f}, {"fall", 0}, {"spawn", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string under = std::string(R"({"1":")") + c.type + "\"}";
    const std::vector<MapObject> pipes = {{kStartX, pipeY, 0, 0, under},
                                          {30 * kPx + 16, 15 * kPx + 16, 0, 0, R"({"1":"fall"})"},
                                          {40 * kPx + 16, 15 * kPx + 16, 0, 0, R"({"1":"spawn"})"}};
    ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer("hidden_bonus_level", pipes)))), "");
    const std::string_view type = c.type;
    ASSERT_NE(world.map->FallTransform, nullptr);
    ASSERT_NE(world.map->SpawnTransform, nullptr);
    // The map's fall and spawn spots are its last pipes of each type.
    EXPECT_NEAR(world.map->FallTransform->Position().x, 9.6f, 1e-5f);
    EXPECT_NEAR(world.map->SpawnTransform->Position().x, 12.8f, 1e-5f);
    EXPECT_EQ(world.map->ExitTransform != nullptr, type == "exit");
    Settle();
    Press(eng::Key::Down);
    if (c.toX == 0) {
      EXPECT_FALSE(Hero().IsSlipOn());
      Frames(30);
      EXPECT_NEAR(HeroX(), 1.6f, 0.01f);
      continue;
    }
    ASSERT_TRUE(Hero().IsSlipOn());
    Frames(200);
    EXPECT_FALSE(Hero().IsSlipOn());
    EXPECT_NEAR(HeroX(), c.toX, 1e-3f);
    Settle();
    EXPECT_TRUE(Hero().CheckGround());
  }
}

// ---------------------------------------------------------------- errors

TEST_F(OtherMaps, MapsThatCannotBePlayedSayWhyAndShowTheLevelNotAvailablePanel) {
  std::vector<int> beyond = GroundTiles();
  beyond[3] = 41;
  std::vector<MapObject> many(LevelLoader::kMaxObjects + 1, MapObject{100, 100});
  struct Case {
    const char* what;
    std::string json;  // empty: no map file at all
    const char* says;
  };
  const std::vector<Case> cases = {
      {"two layers", OtherMapJson({TilesLayer("a", EmptyTiles()), TilesLayer("b", EmptyTiles())}),
       "needs at least three"},
      {"no sheet image",
       "{\"width\":60,\"height\":27,\"tilesets\":[{\"firstgid\":1}],\"layers\":[" + TilesLayer("a", EmptyTiles()) +
           "," + TilesLayer("b", EmptyTiles()) + "," + TilesLayer("c", EmptyTiles()) + "]}",
       "names no image"},
      {"a missing sheet", OtherMapJson(BasicLayers(), "nosuch.png"), "tile sheet OtherMaps/nosuch not found"},
      {"a sheet outside the folder", OtherMapJson(BasicLayers(), "../Maps/map1.png"), "refused"},
      {"a tile beyond the sheet",
       OtherMapJson({TilesLayer("a", beyond), TilesLayer("b", EmptyTiles()), TilesLayer("c", EmptyTiles())}),
       "tile 41 is beyond the tile sheet"},
      {"too many objects", OtherMapJson(With(BasicLayers(), ObjectsLayer("coins", many))),
       "things to build; a level builds at most"},
      {"broken JSON", "{\"width\":60,", "fixture.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Play(OtherMapJson(With(BasicLayers(), ObjectsLayer("coins", {{100, 100}})))), "");
    ASSERT_FALSE(Children("CoinPrefabs").empty());
    eng::LogCapture log;
    const std::string error = Play(c.json);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find("fixture.json"), std::string::npos) << error;
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(Children("CoinPrefabs").empty()) << "the last level is cleared";
    EXPECT_TRUE(Children("TilePrefab").empty()) << "nothing of this one is built";
    EXPECT_TRUE(PanelShown());
  }
  // A level without a map: one past the end of the series.
  eng::LogCapture log;
  const std::string error = StartLevel(world, {kModeOther, 0, 81, ""});
  EXPECT_EQ(error, "map OtherMaps/level81 does not exist");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(PanelShown());
  // The next map plays again.
  ASSERT_EQ(Play(OtherMapJson(BasicLayers())), "");
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Hero().gameObject().ActiveSelf());
}

TEST_F(OtherMaps, ObjectsThatCannotBeBuiltGiveOneWarningAndTheRestIsBuilt) {
  struct Case {
    const char* layer;
    MapObject bad;
    const char* says;
  };
  const Case cases[] = {
      {"enemies", {160, 320, 0, 0, R"({"1":5})"}, "property \"1\" is '5', not text"},
      {"enemies", {160, 320, 0, 0, R"([{"name":"1","type":"bool","value":true}])"}, "not text"},
      {"enemies", {160, 320, 0, 0, R"({"1":"dragon"})"}, "unknown enemy kind 'dragon'"},
      {"enemies", {160, 320}, "needs its kind"},
      {"enemies", {160, 320, 0, 0, R"({"1":"skeleton","2":2})"}, "property \"2\""},
      {"bonus_blocks", {160, 320, 0, 0, R"({"1":"gold"})"}, "unknown block kind 'gold'"},
      {"hidden_blocks", {160, 320}, "needs its kind"},
      {"hidden_blocks", {160, 320, 0, 0, R"({"1":"star"})"}, "unknown block kind 'star'"},
      {"coins", {1e12, 320}, "outside the map"},
      {"coins", {160, -1e300}, "outside the map"},
      {"physics", {64, 96, 0, 32}, "a width and a height"},
      {"trap", {64, 96, 1e9, 32}, "outside the map"},
      {"finish", {-9000, 0}, "outside the map"},
      {"hidden_bonus_level", {160, 320, 0, 0, R"({"1":"sideways"})"}, "unknown pipe type 'sideways'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + c.says);
    eng::LogCapture log;
    const std::string bad = ObjectsLayer(c.layer, {c.bad});
    ASSERT_EQ(Play(OtherMapJson(With(With(BasicLayers(), bad), ObjectsLayer("coins", {{100, 100}, {200, 100}})))), "");
    ASSERT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    const std::string& line = log.Lines()[0].text;
    EXPECT_NE(line.find("fixture.json: layer '" + std::string(c.layer) + "', object 0: "), std::string::npos) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_GE(Children("CoinPrefabs").size(), 2u) << "the rest of the map is built";
    EXPECT_TRUE(Hero().gameObject().ActiveSelf());
  }
}

// ---------------------------------------------------------------- the command line

TEST_F(OtherMaps, TheCommandLineStartsAnOtherMap) {
  const fs::path path = dir() / "cli.json";
  std::ofstream(path) << OtherMapJson(With(BasicLayers(), ObjectsLayer("coins", {{100, 100}})));
  setenv("LUMBRO_ASSETS", FixtureAssets().c_str(), 1);
  auto run = [&](const std::string& args, int& status) {
    const std::string cmd =
        std::string(LUMBRO_BINARY) + " --userdir " + (dir() / "user").string() + " " + args + " 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    std::array<char, 4096> buffer{};
    for (size_t n; pipe && (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    const int raw = pipe ? pclose(pipe) : -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
  };
  int status = 0;
  std::string out = run("--headless --frames 1 --dump-state --mode other --level 4 --map " + path.string(), status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("\"mode\":3"), std::string::npos) << out;
  EXPECT_NE(out.find("\"level\":4"), std::string::npos) << out;
  out = run("--headless --frames 1 --mode other --level 81", status);
  EXPECT_EQ(status, 3) << out;
  EXPECT_NE(out.find("OtherMaps/level81 does not exist"), std::string::npos) << out;
  run("--headless --frames 1 --mode other --world 2 --level 1", status);
  EXPECT_EQ(status, 2);
  unsetenv("LUMBRO_ASSETS");
}

}  // namespace
}  // namespace lumbro::test
