// The hidden bonus areas of the shipped other maps, in the real maps: down the map's enter pipe
// the hero drops into the sealed area and stands there; down the area's exit pipe he comes out
// at the spawn spot further along the way, on ground, still playing. The maps without an area
// have no pipes that lead anywhere.
#include <algorithm>
#include <cmath>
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
  // The maps with a hidden bonus area; every other map has no pipe that leads anywhere.
  const std::vector<int> withArea = {2,  5,  8,  10, 11, 12, 14, 16, 17, 19, 20, 21, 24, 25,
                                     27, 30, 32, 35, 37, 40, 42, 45, 48, 49, 51, 52, 55, 56,
                                     58, 60, 63, 65, 67, 68, 70, 72, 75, 76, 79, 80};
  for (int level = 1; level <= 80; ++level) {
    SCOPED_TRACE("other map " + std::to_string(level));
    ASSERT_EQ(StartLevel(world, {kModeOther, 0, level, {}}), "");
    Settle();
    const auto enters = Pipes(PipeType::enter), exits = Pipes(PipeType::exit);
    if (std::find(withArea.begin(), withArea.end(), level) == withArea.end()) {
      EXPECT_TRUE(enters.empty() && exits.empty());
      continue;
    }
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    ASSERT_NE(world.map->FallTransform, nullptr);
    ASSERT_NE(world.map->SpawnTransform, nullptr);
    const float enterX = enters[0]->transform().Position().x;

    ASSERT_TRUE(GoDown(*enters[0])) << "down the enter pipe";
    ExpectLandedUnder(*world.map->FallTransform, "in the hidden area");
    EXPECT_EQ(world.map->Level, level);

    ASSERT_TRUE(GoDown(*exits[0])) << "down the area's exit pipe";
    ExpectLandedUnder(*world.map->SpawnTransform, "back on the way");
    // the way out leads on, not back to before the area's pipe
    EXPECT_GT(HeroX(), enterX);
    EXPECT_EQ(world.map->Level, level);
  }
}

}  // namespace
}  // namespace lumbro::test
