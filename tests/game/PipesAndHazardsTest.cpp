// Pipes and tutorial signs read from the map's box objects, and the hazards that hurt the hero.
#include "GameFixture.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/TextMesh.h"
#include "engine/tiled/TiledMap.h"
#include "game/items/BasicItem.h"
#include "game/level/ClassicLoader.h"
#include "game/level/Pipe.h"
#include "game/level/TutorialBox.h"

namespace lumbro::test {
namespace {

// Checks how map box objects become pipes and tutorial signs, and how hazards shrink or kill the
// hero in a running scene. Loader tests play a flat map, clear it with ResetMap, then hand
// CreatePipe or CreateHuongDan layers built in memory; the map load test instead splices a layer
// into the JSON, so the whole load path runs. Hazard tests let the hero land first, because his
// resting height gives the ground level, then walk or drop him while stepping frames. The lists
// PipesIn and PipesOut and the scene's object pool are shared state that these tests read to count
// what was built.
struct Prop {
  const char* name;
  const char* value;
  bool text = true;
};  // text: a JSON string

eng::tiled::Object Box(double x, double y, double w, double h, std::vector<Prop> props) {
  eng::tiled::Object o;
  o.x = x;
  o.y = y;
  o.width = w;
  o.height = h;
  // The third field travels with the value, so a case can pass "3" or "true" as a raw JSON number
  // or flag instead of a string.
  for (const Prop& p : props) o.properties.push_back({p.name, p.value, p.text});
  return o;
}

eng::tiled::Layer Objects(const char* name, std::vector<eng::tiled::Object> objects) {
  eng::tiled::Layer layer;
  layer.name = name;
  layer.type = "objectgroup";
  // No parser runs for these layers, so the type and the flag are set by hand to make the layer an
  // object group.
  layer.hasObjects = true;
  layer.objects = std::move(objects);
  return layer;
}

// Adds an object layer to a map document made by AsciiMap.
std::string WithLayer(std::string json, const std::string& layer) {
  // The new layer goes in before the last two characters, so the document must end in exactly the
  // bracket of the layer array and the brace of the root, without a trailing newline. The leading
  // comma also needs at least one layer already there.
  json.insert(json.size() - 2, "," + layer);
  return json;
}

// Replaces the "Item" layer of an AsciiMap document: 'S' start (45), 'X' spikes (43), 'F' fire bar (58).
std::string WithItems(std::string json, const std::vector<std::string>& rows) {
  std::string data;
  for (const std::string& row : rows)
    for (char ch : row) {
      if (!data.empty()) data += ",";
      // Anything but the three letters becomes 0, ground '#' included, so the same rows can draw
      // both the ground and the items. The row "..S" gives "0,0,45".
      data += ch == 'S' ? "45" : ch == 'X' ? "43" : ch == 'F' ? "58" : "0";
    }
  const size_t layer = json.find("\"name\":\"Item\"");
  // The search starts at the layer's name, so "data" must come after "name" inside that layer;
  // otherwise another layer's tiles would be replaced. The 8 skips the characters of "data":[ and
  // leaves the bracket in place.
  const size_t begin = json.find("\"data\":[", layer) + 8;
  return json.replace(begin, json.find(']', begin) - begin, data);
}

class PipesAndHazards : public GameFixture {
 protected:
  eng::ObjectPool& Pool() { return eng::ObjectPool::In(scene()); }
  // Copies in use are those the pool has made minus those resting in it, so recycled ones do not
  // count.
  int Placed(const char* name) { return Pool().CountAll(name) - Pool().CountInactive(name); }
  std::vector<Pipe*> Pipes() {
    std::vector<Pipe*> all = world.map->PipesIn;
    // Entries come before exits, so index 0 is the sole pipe whichever kind a test has built.
    all.insert(all.end(), world.map->PipesOut.begin(), world.map->PipesOut.end());
    return all;
  }
  void Start(const std::vector<std::string>& rows) {
    PlayMap(WithItems(AsciiMap(rows), rows));
    // Waits at most 120 frames for the landing, then two more, so that HeroY() read afterwards is
    // the height of the ground.
    for (int i = 0; i < 120 && !Hero().CheckGround(); ++i) Frames(1);
    Frames(2);
  }
  /// Holds Right until the hero passes x or dies (at most 5 s).
  void WalkTo(float x) {
    Hold(eng::Key::Right);
    // The frame limit ends the walk even if something blocks him. Reaching x, dying and running
    // out of time all end it silently, so callers check the outcome themselves.
    for (int i = 0; i < 300 && HeroX() < x && Hero().IsPlaying(); ++i) Frames(1);
    Hold(eng::Key::Right, false);
  }
};

const std::vector<std::string> kFlat = {std::string(30, '.'), std::string(30, '.'), std::string(30, '.'),
                                        "..S" + std::string(27, '.'), std::string(30, '#')};

TEST_F(PipesAndHazards, PipeLevelFormsGiveKindTargetAndLabel) {
  struct Case {
    std::vector<Prop> props;
    bool entry;
    const char* map;
    bool open;
    const char* label;  // null: hidden
    bool horizontal;
  };
  // The prefix "toi_" makes an entry and "ra_" an exit, while the suffix "_show" opens the pipe
  // and shows its label. Both are cut from the map name: "toi_level2_1_show" leads to "level2_1"
  // with the label "2", the number before the second underscore. "Ngang" makes a pipe horizontal
  // even with an empty value.
  const std::vector<Case> cases = {
      {{{"Level", "toi_level3_show"}}, true, "level3", true, "3", false},
      {{{"Level", "toi_level1_2"}}, true, "level1_2", false, nullptr, false},
      {{{"Ngang", ""}, {"Level", "toi_level2_1_show"}}, true, "level2_1", true, "2", true},
      {{{"Level", "ra_level1_1"}}, false, "level1_1", false, nullptr, false},
      {{{"Level", "ra_level1_1"}, {"Ngang", "true"}}, false, "level1_1", false, nullptr, true},
  };
  PlayMap(AsciiMap(kFlat));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props.back().value);
    // Empties both lists, so that the pipe at index 0 is this case's and not an earlier one's.
    world.map->ResetMap();
    world.classic->CreatePipe(Objects("Chui ong", {Box(0, 0, 112, 112, c.props)}));
    ASSERT_EQ(world.map->PipesIn.size() + world.map->PipesOut.size(), 1u);
    ASSERT_EQ(world.map->PipesIn.size(), c.entry ? 1u : 0u);
    const Pipe& pipe = *Pipes()[0];
    EXPECT_EQ(pipe.IsOutPipe, !c.entry);
    EXPECT_EQ(pipe.Map, c.map);
    if (c.entry) {
      EXPECT_EQ(pipe.IsOpen, c.open);
    }
    EXPECT_EQ(pipe.IsHorizontalPipe, c.horizontal);
    EXPECT_EQ(pipe.Label->gameObject().ActiveSelf(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(pipe.Label->Text(), c.label);
    }
    EXPECT_TRUE(pipe.gameObject().CompareTag(Tags::Pipe));
  }
}

// Box objects sit by their top left corner in map pixels; the areas are centred on them, under
// the map root whose origin is the first tile's centre.
TEST_F(PipesAndHazards, PipesAndSignsTakeTheBoxOfTheirObject) {
  PlayMap(AsciiMap(kFlat));
  world.map->ResetMap();
  world.classic->CreatePipe(Objects("Chui ong", {Box(560, 224, 112, 168, {{"Level", "ra_level1_1"}})}));
  world.classic->CreateHuongDan(Objects("signs", {Box(100, 50, 300, 80, {{"Content", "Hold jump to go higher"}})}));
  ASSERT_EQ(world.map->PipesOut.size(), 1u);
  eng::GameObject& pipe = world.map->PipesOut[0]->gameObject();
  EXPECT_EQ(pipe.transform().Parent(), world.map->GameMapTransform);
  // At 100 pixels to the unit, 560 gives 5.6; taking off half a tile (0.28) moves to the root's
  // origin and adding half the width (0.56) reaches the centre, 5.88. The y axis points up while
  // map pixels count down, hence 0.28 - 2.24 - 0.84 = -2.8.
  EXPECT_NEAR(pipe.transform().LocalPosition().x, 5.6f - 0.28f + 0.56f, 1e-5);
  EXPECT_NEAR(pipe.transform().LocalPosition().y, 0.28f - 2.24f - 0.84f, 1e-5);
  const auto* box = pipe.GetComponent<eng::BoxCollider2D>();
  EXPECT_NEAR(box->Size().x, 1.12f, 1e-5);
  EXPECT_NEAR(box->Size().y, 1.68f, 1e-5);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(pipe.Layer(), Layers::PipeSensor);

  // Exactly one sign must be placed, or the child search below could return a different one.
  ASSERT_EQ(Placed("HuongDan"), 1);
  const TutorialBox* sign = world.map->GameMapTransform->gameObject().GetComponentInChildren<TutorialBox>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->Content, "Hold jump to go higher");
  EXPECT_NEAR(sign->transform().LocalPosition().x, 1.0f - 0.28f + 1.5f, 1e-5);
  EXPECT_NEAR(sign->transform().LocalPosition().y, 0.28f - 0.5f - 0.4f, 1e-5);
  EXPECT_NEAR(sign->gameObject().GetComponent<eng::BoxCollider2D>()->Size().x, 3.f, 1e-5);
}

TEST_F(PipesAndHazards, BadObjectsAreSkippedWithOneMessageNamingThem) {
  struct Case {
    const char* what;
    std::vector<Prop> props;
    eng::LogLevel level;
    const char* says;
  };
  // The first four fail on the property itself and give warnings. The last two have a valid
  // prefix, so it is the map name behind it that is refused, and this is logged as an error.
  const std::vector<Case> cases = {
      {"no Level", {{"Ngang", ""}}, eng::LogLevel::Warning, "needs a \"Level\""},
      {"a number", {{"Level", "3", false}}, eng::LogLevel::Warning, "needs a \"Level\" text"},
      {"a flag", {{"Level", "true", false}}, eng::LogLevel::Warning, "needs a \"Level\" text"},
      {"a text naming neither kind", {{"Level", "level3"}}, eng::LogLevel::Warning, "neither an entry"},
      {"climbs out", {{"Level", "toi_../../etc/passwd"}}, eng::LogLevel::Error, "refused"},
      {"absolute", {{"Level", "ra_/etc/passwd"}}, eng::LogLevel::Error, "refused"},
  };
  PlayMap(AsciiMap(kFlat));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.map->ResetMap();
    // Starts after the reset and anew for each case, so the single line expected below can only
    // come from building this pair of objects.
    eng::LogCapture log;
    // The good pipe after the bad one is still built.
    world.classic->CreatePipe(
        Objects("Chui ong", {Box(0, 0, 112, 112, c.props), Box(0, 0, 112, 112, {{"Level", "ra_level1"}})}));
    // Two objects went in, so a count of 1 also shows that the refused one left no half-built copy
    // in the scene.
    EXPECT_EQ(Placed("Pipe"), 1);
    EXPECT_EQ(world.map->PipesIn.size(), 0u);
    ASSERT_EQ(world.map->PipesOut.size(), 1u);
    EXPECT_EQ(world.map->PipesOut[0]->Map, "level1");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, c.level);
    EXPECT_TRUE(log.Contains("fixture.json: layer 'Chui ong', object 0: ")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(c.says)) << log.Lines()[0].text;
  }
  world.map->ResetMap();
  eng::LogCapture log;
  world.classic->CreateHuongDan(
      Objects("signs", {Box(0, 0, 56, 56, {{"Text", "hi"}}), Box(0, 0, 56, 56, {{"Content", "42", false}})}));
  EXPECT_EQ(Placed("HuongDan"), 0) << "a missing Content and a numeric one are both refused";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("object 0: a tutorial sign needs a \"Content\" text"));
}

// Through a whole map load: the "Chui ong" layer is built, and a reused pooled pipe forgets what
// its last placement made it.
TEST_F(PipesAndHazards, MapLoadBuildsPipesAndReusedCopiesStartClean) {
  auto mapWith = [](const std::string& a, const std::string& b) {
    auto object = [](int id, const std::string& props) {
      return "{\"id\":" + std::to_string(id) + ",\"x\":0,\"y\":0,\"width\":112,\"height\":112,\"properties\":[" +
             props + "]}";
    };
    return WithLayer(AsciiMap(kFlat), "{\"name\":\"Chui ong\",\"type\":\"objectgroup\",\"objects\":[" + object(1, a) +
                                          "," + object(2, b) + "]}");
  };
  // Begins with a comma because it is appended behind the "Level" property in the same array.
  const std::string ngang = ",{\"name\":\"Ngang\",\"type\":\"bool\",\"value\":true}";
  PlayMap(mapWith("{\"name\":\"Level\",\"type\":\"string\",\"value\":\"toi_level3_show\"}" + ngang,
                  "{\"name\":\"Level\",\"type\":\"string\",\"value\":\"ra_level1_1\"}" + ngang));
  ASSERT_EQ(world.map->PipesIn.size(), 1u);
  ASSERT_EQ(world.map->PipesOut.size(), 1u);
  EXPECT_TRUE(world.map->PipesIn[0]->IsHorizontalPipe);
  EXPECT_TRUE(world.map->PipesOut[0]->IsHorizontalPipe);
  const int copies = Pool().CountAll("Pipe");

  PlayMap(mapWith("{\"name\":\"Level\",\"type\":\"string\",\"value\":\"toi_level1_2\"}",
                  "{\"name\":\"Level\",\"type\":\"string\",\"value\":\"ra_level1_1\"}"));
  // Without this the checks below would prove little: fresh copies would be clean anyway. The
  // second map drops both "Ngang" and "_show", so a leftover direction, open state or label would
  // be seen.
  EXPECT_EQ(Pool().CountAll("Pipe"), copies) << "the second map reuses the first map's copies";
  ASSERT_EQ(world.map->PipesIn.size(), 1u);
  ASSERT_EQ(world.map->PipesOut.size(), 1u);
  for (const Pipe* pipe : Pipes()) EXPECT_FALSE(pipe->IsHorizontalPipe);
  EXPECT_FALSE(world.map->PipesIn[0]->IsOpen);
  EXPECT_FALSE(world.map->PipesIn[0]->Label->gameObject().ActiveSelf());
}

// Every hazard kills a small hero that touches it, walking into it or dropping onto it.
TEST_F(PipesAndHazards, HazardsKillASmallHero) {
  struct Case {
    const char* name;
    bool fromAbove;
  };
  for (const Case c :
       {Case{"BayChong", false}, Case{"BayChong", true}, Case{"FireRotate", false}, Case{"GunBullet2", false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.fromAbove ? " from above" : ""));
    Hero().gameObject().SetActive(false);  // drops the after-death sequence of the last case
    Start(kFlat);
    const float groundTop = HeroY();
    const float x = c.fromAbove ? HeroX() : HeroX() + 1.5f;
    // Half a tile above the ground puts the centre of a tile-sized hazard where it rests on the
    // floor.
    Pool().Spawn(c.name, world.map->GameMapTransform, {x, groundTop + kClassicTileSize * 0.5f, 0});
    if (c.fromAbove) {
      // He is lifted before the next frame runs, since the hazard was placed at his own x and must
      // be met from above.
      Hero().PlayerTransform->SetPosition({x, groundTop + 2.f, 0});
      for (int i = 0; i < 120 && Hero().IsPlaying(); ++i) Frames(1);
    } else {
      // The goal lies 1 unit behind the hazard, so he has to pass through it; dying ends the walk
      // early.
      WalkTo(x + 1.f);
    }
    EXPECT_FALSE(Hero().IsPlaying());
  }
}

// Spikes placed by the map shrink a big hero and leave him protected for 3 s: he walks through
// a fire bar unharmed; once the protection is over, the fire bar kills him.
TEST_F(PipesAndHazards, BigHeroShrinksAndPassesAFireBarWhileProtected) {
  const std::vector<std::string> rows = {std::string(30, '.'), std::string(30, '.'), std::string(30, '.'),
                                         "..S..X..F" + std::string(21, '.'), std::string(30, '#')};
  Start(rows);
  Hero().SetBig();
  // The spikes are in column 5 and the first tile's centre is the origin, so this goal is the
  // middle of the spikes, and he has touched them by the time he gets there.
  WalkTo(5 * kClassicTileSize);
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_FALSE(Hero().IsBig());
  EXPECT_TRUE(Hero().IsProteced());
  WalkTo(8 * kClassicTileSize + 1.5f);  // past the end of the fire bar's arm
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_TRUE(Hero().IsProteced());

  Hero().PlayerTransform->SetPosition({8 * kClassicTileSize + 0.5f, HeroY(), 0});  // back into the fire
  Frames(2);
  EXPECT_TRUE(Hero().IsPlaying());
  // 200 frames are about 3.3 s, a little more than the 3 s of protection. He is not walking now,
  // so the fire has to kill him where he stands.
  for (int i = 0; i < 200 && Hero().IsPlaying(); ++i) Frames(1);
  EXPECT_FALSE(Hero().IsPlaying());
  EXPECT_FALSE(Hero().IsProteced());
}

// Every hazard number of the "Item" layer finds a template that the builder can set up.
TEST_F(PipesAndHazards, HazardNumbersAllHaveTemplates) {
  for (const char* name : {"BayChong", "FireRotate", "FireUpDown", "BarUpDown", "Gun", "LimitMonster"}) {
    SCOPED_TRACE(name);
    eng::GameObject& go = Pool().Spawn(name, nullptr, {0, 0, 0});
    // Expects rather than asserts, so the copy is still recycled below when the component is
    // absent.
    EXPECT_NE(go.GetComponent<BasicItem>(), nullptr);
    Pool().Recycle(go);
  }
}

}  // namespace
}  // namespace lumbro::test
