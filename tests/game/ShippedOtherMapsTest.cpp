// The hidden bonus areas of the shipped other maps, in the real maps: down the map's enter pipe
// the hero drops into the sealed area and stands there; down the area's exit pipe he comes out
// at the spawn spot further along the way, on ground, still playing. The maps without an area
// have no pipes that lead anywhere. Every other map on disk is taken, so a new map's area is
// covered as it lands.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level/GameMap.h"
#include "game/level/OtherMapPipe.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

class ShippedOtherMaps : public GameFixture {
 protected:
  std::vector<const OtherMapPipe*> Pipes(PipeType type) {
    std::vector<const OtherMapPipe*> out;
    for (eng::Transform* t : world.map->GameMapTransform->Children())
      if (const auto* pipe = t->gameObject().GetComponent<OtherMapPipe>())
        if (t->gameObject().ActiveSelf() && pipe->Type == type) out.push_back(pipe);
    return out;
  }
  /// Stands the hero on the pipe and holds the down arrow; true once he has gone through it
  /// (the pipe walk started and ended).
  bool GoDown(const OtherMapPipe& pipe) {
    const eng::Vec3 p = pipe.transform().Position();
    Hero().PlayerTransform->SetPosition({p.x, p.y + 0.1f, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
    Settle();
    Hold(eng::Key::Down);
    bool started = false;
    for (int i = 0; i < 30 && !started; ++i) {
      Frames(1);
      started = Hero().IsSlipOn();
    }
    Hold(eng::Key::Down, false);
    for (int i = 0; i < 400 && started && Hero().IsSlipOn(); ++i) Frames(1);
    return started && !Hero().IsSlipOn();
  }
  /// He came out at the spot, dropped onto ground below it and plays on.
  void ExpectLandedUnder(const eng::Transform& spot, const char* what) {
    EXPECT_NEAR(HeroX(), spot.Position().x, 0.05f) << what;
    Settle();
    EXPECT_TRUE(Hero().CheckGround()) << what << ": the hero is not on ground at y " << HeroY();
    EXPECT_TRUE(Hero().IsPlaying()) << what;
    EXPECT_LT(HeroY(), spot.Position().y + 0.01f) << what;
    EXPECT_GT(HeroY(), spot.Position().y - 3.f) << what << ": a long fall under the spot";
    EXPECT_NEAR(HeroX(), spot.Position().x, 0.3f) << what << ": he slid away from the spot";
  }
};

TEST_F(ShippedOtherMaps, EveryHiddenAreaIsReachedAndLeftByItsPipes) {
  const std::filesystem::path maps = std::filesystem::path(LUMBRO_ASSET_DIR) / "OtherMaps";
  int areas = 0;
  for (int level = 1; std::filesystem::exists(maps / ("level" + std::to_string(level) + ".json")); ++level) {
    SCOPED_TRACE("other map " + std::to_string(level));
    ASSERT_EQ(StartLevel(world, {kModeOther, 0, level, {}}), "");
    Settle();
    const size_t enters = Pipes(PipeType::enter).size(), exits = Pipes(PipeType::exit).size();
    // a pipe that leads in has one that leads out, and the other way round
    EXPECT_EQ(enters == 0, exits == 0);
    if (enters == 0) continue;
    ++areas;
    ASSERT_NE(world.map->FallTransform, nullptr);
    ASSERT_NE(world.map->SpawnTransform, nullptr);
    for (size_t i = 0; i < enters; ++i) {
      SCOPED_TRACE("enter pipe " + std::to_string(i));
      ASSERT_EQ(StartLevel(world, {kModeOther, 0, level, {}}), "");
      Settle();
      const OtherMapPipe& in = *Pipes(PipeType::enter)[i];
      const float enterX = in.transform().Position().x;
      ASSERT_TRUE(GoDown(in)) << "down the enter pipe";
      ExpectLandedUnder(*world.map->FallTransform, "in the hidden area");
      EXPECT_EQ(world.map->Level, level);
      for (size_t j = 0; j < exits; ++j) {
        SCOPED_TRACE("exit pipe " + std::to_string(j));
        if (j > 0) {
          ASSERT_TRUE(GoDown(in)) << "down the enter pipe again";
        }
        ASSERT_TRUE(GoDown(*Pipes(PipeType::exit)[j])) << "down the area's exit pipe";
        ExpectLandedUnder(*world.map->SpawnTransform, "back on the way");
        // the way out leads on, not back to before the area's pipe
        EXPECT_GT(HeroX(), enterX);
        EXPECT_EQ(world.map->Level, level);
      }
    }
  }
  EXPECT_GT(areas, 0) << "no shipped other map has a hidden area";
}

}  // namespace
}  // namespace lumbro::test
