// The hero's running, coasting and jumping on small fixture maps, and the camera that follows him.
#include "GameFixture.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"

namespace lumbro::test {
namespace {

// A long flat floor with the hero near the left.
const std::vector<std::string> kFlat = {std::string(80, '.'), std::string(80, '.'),          std::string(80, '.'),
                                        std::string(80, '.'), "...S" + std::string(76, '.'), std::string(80, '#')};

// The tests drive the hero with keys and whole frames. Sixty frames make one second, so every
// frame count below is also a duration.
class HeroMotion : public GameFixture {
 protected:
  float Vy() { return Hero().PlayerRigid->Velocity().y; }
  const std::string& Anim() { return Hero().PlayerAnimation()->Current(); }
};

TEST_F(HeroMotion, RunsTowardsTopSpeedWithTheEase) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  Hold(eng::Key::Right);
  Frames(1);
  // From rest, the first step closes 3/60 of the gap to top speed: 5 x 0.05 = 0.25.
  EXPECT_NEAR(Hero().CurSpeed(), 5.f * (3.f / 60.f), 1e-4) << "one frame of the ease: factor 3 x frame time";
  EXPECT_EQ(Anim(), "chay");
  EXPECT_FALSE(Hero().FacingLeft());
  // With 5% of the gap closed per frame, 180 frames leave 5 x 0.95^180, about 0.0005. That is
  // inside the 0.01 tolerance, yet still strictly below 5.
  Frames(179);
  EXPECT_NEAR(Hero().CurSpeed(), 5.f, 0.01f);
  EXPECT_LT(Hero().CurSpeed(), 5.f) << "never past the top speed";
  const float x = HeroX();
  Frames(60);
  EXPECT_NEAR(HeroX() - x, 5.f, 0.02f) << "five units in one second at top speed";
}

TEST_F(HeroMotion, CoastsAndSnapsToZero) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  Hold(eng::Key::Right);
  // Four seconds bring him practically to top speed, so the first coasting frame takes him from
  // about 5 to 3.75.
  Frames(240);
  Hold(eng::Key::Right, false);
  float previous = Hero().CurSpeed();
  Frames(1);
  EXPECT_NEAR(Hero().CurSpeed(), previous * (1 - 15.f / 60.f), 1e-3) << "ground deceleration: factor 15 x frame time";
  int frames = 1;
  // The 120-frame cap makes a speed that never reaches zero fail the test instead of hanging it.
  // After the loop, previous holds the last speed before zero.
  while (Hero().CurSpeed() != 0.f && frames < 120) {
    previous = Hero().CurSpeed();
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(Hero().CurSpeed(), 0.f);
  // The bound follows from the deceleration: a step multiplies the speed by 0.75, so the step that
  // reaches 0.1 starts from at most 0.1 / 0.75 = 0.133. From 5, the speeds near the end run 0.158,
  // 0.119, then 0.089, which is within the snap range.
  EXPECT_LE(previous, 0.14f) << "snaps once within 0.1 (one more easing step from there)";
  EXPECT_EQ(Anim(), "nghi");
}

TEST_F(HeroMotion, LeftWinsOverRightAndTurningDrifts) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  Hold(eng::Key::Right);
  Frames(60);
  // Right is deliberately not released, so from here on both keys are down.
  Hold(eng::Key::Left);
  Frames(1);
  EXPECT_TRUE(Hero().IsDrifting()) << "running left while moving right turns";
  EXPECT_EQ(Anim(), "quay lai");
  Frames(60);
  EXPECT_LT(Hero().CurSpeed(), 0.f) << "left and right together run left";
  EXPECT_TRUE(Hero().FacingLeft());
}

TEST_F(HeroMotion, JumpSpeedAndHeldBoost) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  Press(eng::Key::Space);
  // Press runs the jump frame itself, which is why the state can be checked without a call to
  // Frames.
  EXPECT_TRUE(Hero().IsJumping());
  EXPECT_EQ(Anim(), "nhay  xuong");
  EXPECT_NEAR(Vy(), 10.f, 0.4f) << "a tap gives vertical speed 10 (less this frame's gravity)";

  // The held boost: measured against a tap on the same floor.
  auto peak = [&](bool hold) {
    // Reloading the map gives both measurements the same starting state.
    PlayMap(AsciiMap(kFlat));
    Settle();
    Hold(eng::Key::Space, hold);
    Press(eng::Key::Space);
    float top = HeroY();
    int boostFrames = 0;
    for (int i = 0; i < 120; ++i) {
      const float before = Hero().TimeForJumpHigher();
      Frames(1);
      // The boost is counted by its timer: a frame in which the timer grew was a boosted one. At
      // 1/60 s per frame, 0.25 s gives the 15 frames expected below.
      if (Hero().TimeForJumpHigher() > before) ++boostFrames;
      top = std::max(top, HeroY());
    }
    // Without this release, Space would still be down after the measurement.
    Hold(eng::Key::Space, false);
    return std::pair{top, boostFrames};
  };
  // The tap goes first, so the hero checked after both runs is the one from the held jump.
  const auto [tapTop, tapBoost] = peak(false);
  const auto [heldTop, heldBoost] = peak(true);
  EXPECT_EQ(tapBoost, 0);
  EXPECT_EQ(heldBoost, 15) << "boost frames until 0.25 s are counted";
  EXPECT_FALSE(Hero().CanJumpHigher());
  EXPECT_GT(heldTop, tapTop + 0.2f);
  EXPECT_GT(tapTop, -6.72f + 1.5f) << "a tap jump rises well over a tile";
}

TEST_F(HeroMotion, HeadBumpEndsTheRise) {
  std::vector<std::string> rows = kFlat;
  rows[2][3] = 'B';  // a brick two rows above the start cell
  PlayMap(AsciiMap(rows));
  Settle();
  // Space stays down so that the boost is still being asked for when his head meets the brick.
  Hold(eng::Key::Space);
  Press(eng::Key::Space);
  bool bumped = false;
  for (int i = 0; i < 30 && !bumped; ++i) {
    // The rise counts as over once the vertical speed is negative or within 0.001 of -0.001, which
    // covers a speed reset to almost zero on contact.
    Frames(1);
    bumped = std::fabs(Vy() + 0.001f) < 1e-3 || Vy() < 0;
  }
  EXPECT_TRUE(bumped);
  EXPECT_FALSE(Hero().CanJumpHigher()) << "the bump cancels the boost";
  // Cells are 0.56 wide and centred on multiples of that, so the underside of row 2 lies at -1.12
  // - 0.28 = -1.4. HeroY is the height of his feet, so adding the body height gives the head; 0.05
  // is slack.
  EXPECT_LT(HeroY() + Hero().BoundSize().y, -2 * 0.56f - 0.28f + 0.05f) << "the head stays under the brick";
}

TEST_F(HeroMotion, WallStopsHimAndTriggersDoNot) {
  std::vector<std::string> rows = kFlat;
  // The wall is two cells high, standing on the floor.
  rows[4][12] = '#';
  rows[3][12] = '#';
  PlayMap(AsciiMap(rows));
  Settle();
  Hold(eng::Key::Right);
  Frames(120);
  // The wall's left face is at 12 x 0.56 - 0.28 = 6.44. His centre plus half his width is his
  // right side, with 0.02 of slack. He starts at x = 1.68, so two seconds of running are more than
  // enough to get there.
  EXPECT_LT(HeroX() + Hero().BoundSize().x * 0.5f, 12 * 0.56f - 0.28f + 0.02f) << "stopped at the wall";
  EXPECT_EQ(Hero().CurSpeed(), 0.f) << "no speed once he stops advancing";
}

TEST_F(HeroMotion, CannotWalkOffTheLeftOfTheFurthestView) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  // Running right first pushes the camera forward, which moves the left limit away from the start
  // of the map.
  Hold(eng::Key::Right);
  Frames(240);
  Hold(eng::Key::Right, false);
  Frames(60);
  const ManagerController& mc = *world.manager;
  Hold(eng::Key::Left);
  Frames(300);
  // LengMove follows the camera's x and Cam_Width acts as half the view's width, so their
  // difference is the left edge of the view. He is held one body width inside it.
  const float limit = mc.LengMove - mc.Cam_Width + Hero().BoundSize().x;
  EXPECT_NEAR(HeroX(), limit, 0.1f);
  EXPECT_GE(HeroX(), limit - 0.1f);
  EXPECT_EQ(Anim(), "chay") << "keeps his running animation at the limit";
  // Unlike at a wall, where the speed drops to zero, the view limit stops only his position.
  EXPECT_LT(Hero().CurSpeed(), -1.f) << "and his speed value";
}

TEST_F(HeroMotion, WalkingOffALedgeIsNoJump) {
  std::vector<std::string> rows = kFlat;
  // The floor now ends after column 7, and a new one lies two rows lower, so he steps down without
  // jumping.
  for (int c = 8; c < 80; ++c) rows[5][static_cast<size_t>(c)] = '.';
  rows.push_back(std::string(80, '.'));
  rows.push_back(std::string(80, '#'));
  PlayMap(AsciiMap(rows));
  Settle();
  Hold(eng::Key::Right);
  // One second of running from rest covers about 3.5 units from x = 1.68, which takes him past the
  // ledge at 8 x 0.56 - 0.28 = 4.2.
  Frames(60);
  EXPECT_FALSE(Hero().IsJumping());
  EXPECT_FLOAT_EQ(Hero().PlayerRigid->GravityScale(), 2.5f);
  EXPECT_NE(Anim(), "nhay len");
}

TEST_F(HeroMotion, CameraLeadsClampsAndNeverScrollsBack) {
  PlayMap(AsciiMap(kFlat));
  Settle();
  Hold(eng::Key::Right);
  Frames(300);
  Hold(eng::Key::Right, false);
  // He coasts to a stop and the camera catches up before its position is compared with his.
  Frames(120);
  const float camX = world.camera->transform().Position().x;
  EXPECT_NEAR(camX, std::min(HeroX() + 2.f, world.manager->MaxX), 0.05f) << "two units ahead, inside the map";
  EXPECT_NEAR(world.camera->transform().Position().y, world.manager->MinY, 1e-3) << "low hero: the bottom of the map";
  Hold(eng::Key::Left);
  Frames(120);
  EXPECT_GE(world.camera->transform().Position().x, camX - 1e-4) << "never back to the left";
  EXPECT_FLOAT_EQ(world.manager->LengMove, world.camera->transform().Position().x);
}

TEST_F(HeroMotion, CameraStartsAtTheLeftEdgeForAHeroAtZero) {
  std::vector<std::string> rows = kFlat;
  rows[4] = "S" + std::string(79, '.');
  PlayMap(AsciiMap(rows));
  // There is no Settle here: the camera has to be read before it takes its first step.
  const float start = world.camera->transform().Position().x;
  EXPECT_FLOAT_EQ(start, world.manager->Cam_Width) << "placed at its left limit by the load";
  Frames(1);
  const float first = world.camera->transform().Position().x;
  EXPECT_LT(first, start) << "the first target is the map's left bound";
  // Strictly between the bound and the start, so the first step eases towards the target rather
  // than jumping to it.
  EXPECT_GT(first, world.manager->MinX);
  Frames(120);
  EXPECT_FLOAT_EQ(world.camera->transform().Position().x, first) << "and from then on it never scrolls back";
}

TEST_F(HeroMotion, SameInputSameRun) {
  auto run = [&] {
    // TearDown comes first because the test framework has already called SetUp. The calls stay
    // paired, and each run leaves a live game for the next one or for the final TearDown.
    TearDown();  // a fresh game each time, as a new process would have
    SetUp();
    PlayMap(AsciiMap(kFlat));
    Hold(eng::Key::Right);
    Frames(30);
    Press(eng::Key::Space);
    Frames(50);
    Hold(eng::Key::Right, false);
    return std::tuple{HeroX(), HeroY(), Hero().CurSpeed()};
  };
  // The floats are compared exactly, with no tolerance, so any drift between two identical runs
  // fails.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace lumbro::test
