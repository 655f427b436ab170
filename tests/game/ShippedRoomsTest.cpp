// The shipped levels' bonus rooms, in the real maps: down the level's entry pipe into the room,
// out of the room's first exit pipe; back through the room's pipe, out of the level's first
// exit pipe, world and level unchanged all the way.
#include <algorithm>
#include <cmath>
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
  const struct {
    int world, level;
    const char* room;
  } cases[] = {
      {1, 1, "level11b"}, {1, 2, "level12b"}, {1, 3, "level13b"},
      {2, 1, "level21b"}, {2, 2, "level22b"}, {2, 3, "level23b"},
      {3, 1, "level31b"}, {3, 2, "level32b"}, {3, 3, "level33b"},
      {4, 1, "level41b"}, {4, 2, "level42b"}, {4, 3, "level43b"},
      {7, 1, "level71b"}, {7, 2, "level72b"}, {7, 3, "level73b"},
      {8, 1, "level81b"}, {8, 2, "level82b"}, {8, 3, "level83b"},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.world) + "-" + std::to_string(c.level);
    SCOPED_TRACE(name);
    world.map->Mode = kModeClassic;
    world.classic->LoadMap1(c.world, c.level);
    ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    Settle();
    ASSERT_FALSE(world.map->PipesIn.empty());
    const Pipe& down = *world.map->PipesIn.front();
    EXPECT_EQ(down.Map, c.room);
    ASSERT_TRUE(GoThrough(down)) << "into the room";
    EXPECT_EQ(world.map->Map, c.world);
    EXPECT_EQ(world.map->Level, c.level);
    ASSERT_FALSE(world.map->PipesOut.empty());
    ExpectOutOf(*world.map->PipesOut.front(), name + "'s room");

    ASSERT_FALSE(world.map->PipesIn.empty());
    ASSERT_TRUE(GoThrough(*world.map->PipesIn.front())) << "out of the room";
    EXPECT_EQ(world.map->Map, c.world);
    EXPECT_EQ(world.map->Level, c.level);
    ASSERT_FALSE(world.map->PipesOut.empty());
    EXPECT_EQ(world.map->PipesOut.front()->Map, c.room) << "back in the level";
    ExpectOutOf(*world.map->PipesOut.front(), name);
  }
}

}  // namespace
}  // namespace lumbro::test
