// The other maps' platforms and the saw, placed straight under the map root of a game scene:
// their paths, the falling platform, the crumbling block, the saw waking, and riding them.
#include "GameFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "game/misc/RotateParticle.h"
#include "game/platforms/Motor.h"
#include "game/platforms/platform_gravity.h"
#include "game/platforms/platform_horizontal.h"
#include "game/platforms/platform_horizontal_big.h"
#include "game/platforms/platform_vertical.h"
#include "game/platforms/platform_zigzag.h"
#include "game/platforms/stand_destroy_block.h"

namespace lumbro::test {
namespace {

// A floor under a tall empty sky: the platforms float well above it, right of the hero.
const std::vector<std::string> kSky = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "..S.....................................",
    "########################################",
};

// Frames of 1/16 s: at 2 units per second a platform steps exactly 0.125, so every position of
// a path is exact in floating point and its ends are met or overshot by design.
constexpr float kStep = 1.f / 16.f;

class Platforms : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Replay();
  }
  void Replay() {
    PlayMap(AsciiMap(kSky));
    Settle();
    ground = HeroY();
  }
  eng::ObjectPool& Pool() { return eng::ObjectPool::In(scene()); }
  eng::GameObject& Spawn(const char* name, eng::Vec3 at) {
    return Pool().Spawn(name, world.map->GameMapTransform, at, false);
  }
  void Steps(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) scene().Tick(dt);
  }
  /// Puts the hero just above the top of the platform and lets him land on it.
  void LandOn(const eng::GameObject& platform) {
    const eng::Vec3 p = platform.transform().Position();
    Hero().PlayerTransform->SetPosition({p.x, p.y + kOtherTileSize * 0.5f + 0.05f, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
    Frames(6);
  }
  float ground = 0;  // the hero's feet on the floor
};

// ---------------------------------------------------------------- paths

struct SwingCase {
  const char* name;
  const char* templateName;
  bool big;   // InitBig
  int axis;   // 0 x, 1 y
  float low;  // the path's ends, from the map position
  float high;
};

TEST_F(Platforms, SwingBetweenTheEndsOfTheirPathsAndNeverPastThem) {
  const SwingCase cases[] = {
      {"to and fro", "PlatformHorizontal", false, 0, 0, 3},  // never left of its map position
      {"to and fro, big", "PlatformHorizontal", true, 0, -3, 3},
      {"motor platform", "PlatformHorizontalBig", true, 0, -3, 3},
      {"up and down", "PlatformHVertical", false, 1, 0, 3},
  };
  for (const SwingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Replay();
    const eng::Vec3 at{HeroX() + 6, ground + 2, 0};
    eng::GameObject& go = Spawn(c.templateName, at);
    auto* platform = go.GetComponent<platform_base>();
    ASSERT_NE(platform, nullptr);
    c.big ? platform->InitBig(at) : platform->Init(at);
    float lo = 1e9f, hi = -1e9f, other = 0;
    for (int i = 0; i < 160; ++i) {  // 10 s: more than one round trip
      Steps(1);
      const eng::Vec3 p = go.transform().LocalPosition();
      const float v = c.axis == 0 ? p.x - at.x : p.y - at.y;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      other = std::max(other, std::abs(c.axis == 0 ? p.y - at.y : p.x - at.x));
    }
    EXPECT_EQ(lo, c.low);
    EXPECT_EQ(hi, c.high);
    EXPECT_EQ(other, 0.f);
  }
}

TEST_F(Platforms, AStepThatWouldOvershootStopsExactlyAtTheEndAndTurnsInThatFrame) {
  // Radius 0.3 at 0.125 a frame: the third step would pass the end.
  struct Frame {
    float offset;
    bool movingLeft;
  };
  const Frame expected[] = {
      {0, false},  // starts heading left from the left end: turns at once
      {0.125f, false}, {0.25f, false}, {0.3f, true}, {0.175f, true}, {0.05f, true}, {0, false}, {0.125f, false},
  };
  for (const char* name : {"PlatformHorizontal", "PlatformHVertical"}) {
    SCOPED_TRACE(name);
    Replay();
    const eng::Vec3 at{HeroX() + 6, ground + 2, 0};
    auto& platform = *Spawn(name, at).GetComponent<platform_base>();
    platform.Radius = 0.3f;
    platform.Init(at);
    const bool vertical = std::string(name) == "PlatformHVertical";
    for (size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      Steps(1);
      const eng::Vec3 p = platform.transform().LocalPosition();
      EXPECT_NEAR(vertical ? p.y - at.y : p.x - at.x, expected[i].offset, 1e-5f);
      EXPECT_EQ(platform.IsMovingLeft, expected[i].movingLeft);
      // Where it turns it stands exactly on the end.
      if (i == 3) {
        EXPECT_EQ(p.xy(), platform.Point2);
      } else if (i == 6) {
        EXPECT_EQ(p.xy(), platform.Point1);
      }
    }
    EXPECT_EQ(platform.Point1, at.xy());
    EXPECT_EQ(vertical ? platform.Point2.y : platform.Point2.x, (vertical ? at.y : at.x) + 0.3f);
  }
}

TEST_F(Platforms, TheZigzagClimbsItsFivePointsAndComesBackTheSameWay) {
  const eng::Vec3 map{HeroX() + 6, ground + 1, 0};
  eng::GameObject& go = Spawn("PlatformZigzag", map);
  auto& zigzag = *go.GetComponent<platform_zigzag>();
  zigzag.Init(map.x, map.y, 0);
  // The path starts half the platform's picture (three tiles) left of the map point.
  const float x0 = map.x - 1.5f * kOtherTileSize;
  ASSERT_EQ(zigzag.Leng, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(zigzag.ListPoint[i].x, i % 2 ? x0 + zigzag.Width : x0) << i;
    EXPECT_FLOAT_EQ(zigzag.ListPoint[i].y, map.y + zigzag.Height * static_cast<float>(i)) << i;
  }
  EXPECT_FLOAT_EQ(go.transform().Position().x, x0);
  std::vector<int> order{zigzag.MoveIndex};
  for (int i = 0; i < 2000 && order.size() < 11; ++i) {
    Frames(1);
    if (zigzag.MoveIndex == order.back()) continue;
    order.push_back(zigzag.MoveIndex);
    // It turns to the next point in the frame it stands exactly on the last one.
    const eng::Vec3 reached = zigzag.ListPoint[static_cast<size_t>(order[order.size() - 2])];
    EXPECT_EQ(go.transform().Position().xy(), reached.xy()) << "at point " << order[order.size() - 2];
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2}));
}

// ---------------------------------------------------------------- falling platform

TEST_F(Platforms, TheFallingPlatformDropsThreeUnitsAfterTheHeroLandsOnItAndIsGone) {
  // Above his head first: a jump into it from below does nothing.
  const eng::Vec3 above{HeroX(), ground + 1.1f, 0};
  eng::GameObject& go = Spawn("PlatformGravity", above);
  auto& gravity = *go.GetComponent<platform_gravity>();
  gravity.Init(above.x, above.y);
  Press(eng::Key::Space);
  Frames(60);
  EXPECT_FALSE(gravity.IsActive);
  EXPECT_EQ(go.transform().Position().y, above.y);

  // From above: triggered at once, still for 0.1 s, then down 3 units in 1 s, carrying him.
  const eng::Vec3 at{HeroX() + 4, ground + 3.5f, 0};
  gravity.Init(at.x, at.y);
  Hero().PlayerTransform->SetPosition({at.x, at.y + 0.5f, 0});
  Hero().PlayerRigid->SetVelocity({0, 0});
  int frames = 0;
  while (!gravity.IsActive && frames++ < 60) Frames(1);
  ASSERT_TRUE(gravity.IsActive);
  int still = 0;
  while (go.transform().Position().y == at.y && still++ < 60) Frames(1);
  EXPECT_EQ(still, 5) << "0.1 s, counted from the frame he landed in";
  int falling = 1;  // the frame it started in
  for (; falling < 70 && go.ActiveSelf(); ++falling) {
    if (falling == 30) {  // half way in time, a quarter of the way down: it speeds up
      EXPECT_NEAR(go.transform().Position().y, at.y - 0.75f, 0.1f);
    }
    Frames(1);
  }
  EXPECT_FALSE(go.ActiveSelf()) << "back in its pool";
  EXPECT_EQ(falling, 60) << "1 s";
  EXPECT_FLOAT_EQ(go.transform().Position().y, at.y - 3.f) << "where it was recycled";
  EXPECT_LT(HeroY(), at.y - 2.5f) << "he went down with it";

  // A copy placed again rests until someone lands on it.
  eng::GameObject& again = Spawn("PlatformGravity", {HeroX() + 8, ground + 3, 0});
  EXPECT_FALSE(again.GetComponent<platform_gravity>()->IsActive);
}

// ---------------------------------------------------------------- crumbling block

TEST_F(Platforms, TheCrumblingBlockShowsItsStagesForThreeTenthsEachAndVanishesBeforeTheLast) {
  eng::GameObject& go = Spawn("StandDestroyBlock", {HeroX() + 6, ground + 2, 0});
  auto& block = *go.GetComponent<stand_destroy_block>();
  ASSERT_EQ(block.Sprites.size(), 4u);
  EXPECT_TRUE(go.CompareTag(Tags::Destroy));
  Steps(1);  // a frame of 1/16 s: five calls are 0.3125 s, four only 0.25
  // Shown after n calls of Break() (-1: back in the pool).
  const std::pair<int, int> stages[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, -1}};
  int calls = 0;
  for (const auto& [after, stage] : stages) {
    for (; calls < after; ++calls) block.Break();
    SCOPED_TRACE(std::to_string(after) + " calls");
    if (stage < 0) {
      EXPECT_FALSE(go.ActiveSelf());
    } else {
      EXPECT_TRUE(go.ActiveSelf());
      EXPECT_EQ(block.Render->sprite, block.Sprites[static_cast<size_t>(stage)]);
    }
  }
  // Placed again, it is whole.
  eng::GameObject& again = Spawn("StandDestroyBlock", {HeroX() + 6, ground + 2, 0});
  auto& fresh = *again.GetComponent<stand_destroy_block>();
  EXPECT_EQ(fresh.Render->sprite, fresh.Sprites[0]);
}

TEST_F(Platforms, BlocksCrumbleUnderTheHerosFeetInAboutNineTenthsOfASecondOfStanding) {
  // Two blocks in the air; he stands on the seam, on both at once.
  const float x = HeroX() + 3, y = ground + 2;
  eng::GameObject& left = Spawn("StandDestroyBlock", {x - 0.16f, y, 0});
  eng::GameObject& right = Spawn("StandDestroyBlock", {x + 0.16f, y, 0});
  const auto& block = *left.GetComponent<stand_destroy_block>();
  Hero().PlayerTransform->SetPosition({x, y + 0.2f, 0});
  int frames = 0;
  while (!Hero().CheckGround() && frames++ < 30) Frames(1);
  Frames(25);  // 0.42 s: the second stage
  EXPECT_EQ(block.Render->sprite, block.Sprites[1]);

  // Off for a while: the time he stood is kept.
  Hero().PlayerTransform->SetPosition({x - 2, ground + 0.05f, 0});
  Frames(30);
  EXPECT_EQ(block.Render->sprite, block.Sprites[1]);

  // Back on: the rest of the 0.9 s, and both are gone under him.
  Hero().PlayerTransform->SetPosition({x, y + 0.2f, 0});
  Hero().PlayerRigid->SetVelocity({0, 0});
  int standing = 0;
  while (left.ActiveSelf() && standing++ < 120) Frames(1);
  EXPECT_GT(standing, 25);
  EXPECT_LT(standing, 40);
  EXPECT_FALSE(right.ActiveSelf());
  Frames(12);
  EXPECT_LT(HeroY(), y - 0.16f) << "he falls through where they were";
}

// ---------------------------------------------------------------- saw

TEST_F(Platforms, TheSawStandsStillUntilTheActivationZoneReachesItAndHurtsTheHero) {
  eng::GameObject& go = Spawn("Motor", {HeroX() + 40, ground + 1, 0});
  auto* spin = go.GetComponent<RotateParticle>();
  ASSERT_NE(spin, nullptr);
  Frames(10);
  EXPECT_FALSE(spin->Enabled());
  EXPECT_EQ(go.transform().Rotation(), 0.f);

  go.GetComponent<Motor>()->Init(HeroX() + 5, ground + 1);  // inside the zone, ahead of the view's edge
  Frames(10);
  EXPECT_TRUE(spin->Enabled());
  EXPECT_NE(go.transform().Rotation(), 0.f);

  // Placed again, it waits again.
  Pool().Recycle(go);
  eng::GameObject& again = Spawn("Motor", {HeroX() + 40, ground + 1, 0});
  EXPECT_FALSE(again.GetComponent<RotateParticle>()->Enabled());

  again.transform().SetPosition({HeroX(), ground + 0.3f, 0});
  Frames(2);
  EXPECT_FALSE(Hero().IsPlaying()) << "the saw hurts";
}

// ---------------------------------------------------------------- riding

struct RideCase {
  const char* name;
  const char* templateName;
  bool big;
};

TEST_F(Platforms, AHeroStandingOnAMovingPlatformGoesWithItAndJumpsOffIntoTheLevel) {
  const RideCase cases[] = {
      {"to and fro", "PlatformHorizontal", false},
      {"motor platform", "PlatformHorizontalBig", true},
      {"up and down", "PlatformHVertical", false},
      {"zigzag", "PlatformZigzag", false},
  };
  for (const RideCase& c : cases) {
    SCOPED_TRACE(c.name);
    Replay();
    const eng::Vec3 at{HeroX() + 3, ground + 1.5f, 0};
    eng::GameObject& go = Spawn(c.templateName, at);
    if (auto* zigzag = go.GetComponent<platform_zigzag>())
      zigzag->Init(at.x, at.y, 0);
    else if (c.big)
      go.GetComponent<platform_base>()->InitBig(at);
    else
      go.GetComponent<platform_base>()->Init(at);
    LandOn(go);
    ASSERT_EQ(Hero().PlayerTransform->Parent(), &go.transform());
    EXPECT_TRUE(Hero().CheckGround());

    // Aboard for a second: he moves exactly as the platform does.
    const eng::Vec3 platform0 = go.transform().Position(), hero0 = Hero().PlayerTransform->Position();
    Frames(60);
    const eng::Vec3 moved = go.transform().Position() - platform0;
    const eng::Vec3 carried = Hero().PlayerTransform->Position() - hero0;
    EXPECT_GT(std::abs(moved.x) + std::abs(moved.y), 0.5f);
    EXPECT_NEAR(carried.x, moved.x, 1e-3f);
    EXPECT_NEAR(carried.y, moved.y, 0.05f);
    EXPECT_EQ(Hero().PlayerTransform->Parent(), &go.transform());

    // A jump takes him out of the riding area: from then on the platform moves without him.
    Press(eng::Key::Space);
    Frames(8);
    EXPECT_EQ(Hero().PlayerTransform->Parent(), nullptr);
    const float heroX = HeroX(), platformX = go.transform().Position().x;
    Frames(10);
    EXPECT_FLOAT_EQ(HeroX(), heroX);
    if (!go.GetComponent<platform_vertical>()) {
      EXPECT_NE(go.transform().Position().x, platformX);
    }
  }
}

TEST_F(Platforms, APlatformClearedWithTheLevelPutsTheHeroDownFirst) {
  const eng::Vec3 at{HeroX() + 3, ground + 1.5f, 0};
  eng::GameObject& go = Spawn("PlatformHorizontal", at);
  go.GetComponent<platform_base>()->Init(at);
  LandOn(go);
  ASSERT_EQ(Hero().PlayerTransform->Parent(), &go.transform());
  world.map->ResetMap();
  EXPECT_EQ(Hero().PlayerTransform->Parent(), nullptr);
  EXPECT_TRUE(Hero().gameObject().ActiveInHierarchy());
  EXPECT_FALSE(go.ActiveSelf());
}

// ---------------------------------------------------------------- level dump

TEST_F(Platforms, LevelDumpLinesCarryEachKindWithItsPathAndSpeed) {
  const eng::Vec3 at{4, -1, 0};
  Spawn("PlatformHorizontal", at).GetComponent<platform_base>()->Init(at);
  Spawn("PlatformHorizontalBig", at).GetComponent<platform_base>()->InitBig(at);
  Spawn("PlatformHVertical", at).GetComponent<platform_base>()->Init(at);
  Spawn("PlatformZigzag", at).GetComponent<platform_zigzag>()->Init(4.48f, -1, 0);
  Spawn("PlatformGravity", at);
  Spawn("StandDestroyBlock", at);
  Spawn("Motor", at);
  std::string out;
  AppendLevelLines(out, world);
  for (const char* expected : {
           R"("platform":"horizontal","radius":3.0000,"speed":2)",
           R"("platform":"horizontal_big","radius":3.0000,"speed":2)",
           R"("platform":"vertical","radius":3.0000,"speed":2)",
           R"("platform":"zigzag","points":[[4.0000,-1.0000],[5.9200,0.2800],[4.0000,1.5600],[5.9200,2.8400],)"
           R"([4.0000,4.1200]],"speed":2)",
           R"("platform":"gravity")",
           R"("platform":"stand_destroy")",
           R"("platform":"saw")",
       })
    EXPECT_NE(out.find(expected), std::string::npos) << expected;
}

}  // namespace
}  // namespace lumbro::test
