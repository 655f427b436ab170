// The shipped levels' bonus rooms, in the real maps: down each of a level's entry pipes into its
// room, out of the room's first exit pipe; back through the room's pipe, out of the level's
// first exit pipe further on, world and level unchanged all the way. Every classic and troll map
// on disk is taken, so a new level's pipes are covered as it lands, and every room file must be
// reached from some level.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "game/core/GameEvents.h"
#include "game/level/ClassicLoader.h"
#include "game/level/Pipe.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

class ShippedRooms : public GameFixture {
 protected:
  /// Takes the hero through the pipe as a player would: down on a standing pipe's top, or
  /// running into a side pipe. True when a map change followed.
  bool GoThrough(const Pipe& pipe) {
    const eng::Collider2D* sensor = pipe.gameObject().GetComponent<eng::Collider2D>();
    if (!sensor) return false;
    const eng::Bounds b = sensor->GetBounds();
    const float lowerEdge = b.center.y - b.size.y * 0.5f;
    const float x = pipe.IsHorizontalPipe ? b.center.x - b.size.x * 0.5f - 1.2f : b.center.x;
    Hero().PlayerTransform->SetPosition({x, lowerEdge + 0.2f, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
    Settle();
    GameEvents::Take();
    const eng::Key key = pipe.IsHorizontalPipe ? eng::Key::Right : eng::Key::Down;
    Hold(key);
    bool changed = false;
    for (int i = 0; i < 600 && !changed; ++i) {
      Frames(1);
      const auto events = GameEvents::Take();
      changed = std::find(events.begin(), events.end(), "pipe") != events.end();
    }
    Hold(key, false);
    Frames(2);
    return changed;
  }
  /// The hero stands on (or in front of) the pipe he came out of.
  void ExpectOutOf(const Pipe& pipe, const std::string& where) {
    const eng::Vec3 p = pipe.transform().Position();
    EXPECT_LT(std::fabs(HeroX() - p.x), 1.2f) << where << ": hero at x " << HeroX() << ", pipe at " << p.x;
    EXPECT_TRUE(Hero().IsPlaying()) << where;
  }
};

TEST_F(ShippedRooms, EveryRoomIsReachedAndLeftByItsPipes) {
  namespace fs = std::filesystem;
  const fs::path maps = fs::path(LUMBRO_ASSET_DIR) / "Maps";
  const std::regex levelName(R"(level(\d)_(\d)\.json)"), trollName(R"(level100_(\d+)\.json)"),
      roomName(R"((level\d\db)\.json)");
  std::vector<LevelChoice> levels;
  std::set<std::string> rooms, entered;
  for (const fs::directory_entry& e : fs::directory_iterator(maps)) {
    const std::string file = e.path().filename().string();
    std::smatch m;
    if (std::regex_match(file, m, trollName))
      levels.push_back({kModeTroll, 1, std::stoi(m[1]), {}});
    else if (std::regex_match(file, m, levelName))
      levels.push_back({kModeClassic, std::stoi(m[1]), std::stoi(m[2]), {}});
    else if (std::regex_match(file, m, roomName))
      rooms.insert(m[1]);
  }
  ASSERT_FALSE(levels.empty());
  for (const LevelChoice& level : levels) {
    const std::string name = (level.mode == kModeTroll ? "troll " : "") + std::to_string(level.world) + "-" +
                             std::to_string(level.level);
    ASSERT_EQ(StartLevel(world, level), "") << name;
    const size_t pipes = world.map->PipesIn.size();
    for (size_t i = 0; i < pipes; ++i) {
      SCOPED_TRACE(name + ", entry pipe " + std::to_string(i));
      ASSERT_EQ(StartLevel(world, level), "");
      Settle();
      ASSERT_EQ(world.map->PipesIn.size(), pipes);
      const Pipe& down = *world.map->PipesIn[i];
      const std::string room = down.Map;
      const float downX = down.transform().Position().x;
      ASSERT_TRUE(GoThrough(down)) << "into " << room;
      ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
      if (down.IsOpen) continue;  // a pipe that starts another level at its start: that level is taken on its own
      entered.insert(room);
      EXPECT_EQ(world.map->Map, level.world);
      EXPECT_EQ(world.map->Level, level.level);
      ASSERT_FALSE(world.map->PipesOut.empty()) << room << " has no exit pipe to come out of";
      ExpectOutOf(*world.map->PipesOut.front(), room);

      ASSERT_FALSE(world.map->PipesIn.empty()) << room << " has no way back";
      ASSERT_TRUE(GoThrough(*world.map->PipesIn.front())) << "out of " << room;
      EXPECT_EQ(world.map->Map, level.world);
      EXPECT_EQ(world.map->Level, level.level);
      ASSERT_FALSE(world.map->PipesOut.empty());
      ExpectOutOf(*world.map->PipesOut.front(), name);
      EXPECT_GT(HeroX(), downX) << "back in " << name << " further on than the pipe down";
    }
  }
  for (const std::string& room : rooms) EXPECT_TRUE(entered.count(room)) << room << " is entered from no level";
}

}  // namespace
}  // namespace lumbro::test
