// Tweens: curves, exact ends, delay, loops, completion, killing, pause, relative and local moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace lumbro_test {
long AllocationCount();  // PoolTest.cpp counts every operator new of this test program
}

namespace {
// 1/64 s is exact in binary, so sums of frames hit loop boundaries exactly where a test needs it.
constexpr float kFrame = 1.f / 64.f;

// The references point into scene, so scene has to be declared first: members are initialised in
// the order they are declared.
struct TweenFixture : ::testing::Test {
  Scene scene;
  GameObject& object = scene.CreateObject("o");
  Transform& t = object.transform();
  void Run(float seconds, float frame = kFrame) {
    // Rounds to the nearest whole number of frames, so a quotient that falls a hair short of one
    // does not lose a frame. Run(0.25f) makes 16 ticks.
    for (int i = 0, n = static_cast<int>(seconds / frame + 0.5f); i < n; ++i) scene.Tick(frame);
  }
};
}  // namespace

TEST(TweenEase, CurvesAtQuarterPoints) {
  struct Row {
    Ease ease;
    float at[5];
  };  // t = 0, 0.25, 0.5, 0.75, 1
  // Each In curve is its Out curve turned about the middle, In(t) = 1 - Out(1 - t): InBack at 0.25
  // is 1 - 1.0641366 = -0.0641366. The Back curves leave the range 0..1 on the way, so only the
  // progress may be clamped, not the result.
  const Row rows[] = {
      {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
      {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
      {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
      {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
      {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
      {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
      {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
      {Ease::OutBack, {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
      {Ease::InBack, {0, -0.0641366f, -0.0876975f, 0.1825903f, 1}},
      {Ease::OutBounce, {0, 0.4726563f, 0.765625f, 0.9726563f, 1}},
      {Ease::InSine, {0, 0.0761205f, 0.2928932f, 0.6173166f, 1}},
      {Ease::OutSine, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
      {Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
  };
  for (const Row& row : rows) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(EaseValue(row.ease, i * 0.25f), row.at[i], 1e-5)
          << "ease " << static_cast<int>(row.ease) << " at " << i * 0.25f;
    }
  }
  // Without the clamp the overshoot formula would give about 1.09 here, and a frame that passes
  // the end would miss the end value.
  EXPECT_EQ(EaseValue(Ease::OutBack, 1.2f), 1.f) << "progress past the end is clamped";
}

TEST_F(TweenFixture, ScalePulseOfTextPeaksAndReturnsExactlyToNormal) {
  // The score and coin texts pulse to 1.3 times their size and back: 0.2 s each way, 60 frames a second.
  int completed = 0;
  Tween::Scale(t, {1.3f, 1.3f, 1.3f}, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; });
  float peak = 0;
  // Two legs of 0.2 s are 12 frames each, so frame 12 is the turn and frame 24 the end. 1/60 is
  // not exact in binary, which is why the peak gets a tolerance while the final size must match
  // exactly.
  for (int frame = 1; frame <= 24; ++frame) {
    scene.Tick(1.f / 60.f);
    peak = std::max(peak, t.LocalScale().x);
    if (frame == 12) {
      EXPECT_NEAR(t.LocalScale().x, 1.3f, 1e-4) << "at the peak after 0.2 s";
    }
    // Completion may not come a frame early through rounding either.
    if (frame < 24) {
      EXPECT_EQ(completed, 0) << "frame " << frame;
    }
  }
  EXPECT_NEAR(peak, 1.3f, 1e-4);
  EXPECT_EQ(t.LocalScale(), (Vec3{1, 1, 1})) << "exactly its normal size after 0.4 s";
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tween::IsTweening(t));
}

TEST_F(TweenFixture, EndsExactlyInTheFrameItsTimeRunsOutAndCompletesOnce) {
  // 0.25 s in frames of 0.1 s: the third frame passes the end and must land on it, for every curve.
  for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::OutBack, Ease::OutBounce, Ease::InOutSine}) {
    // All curves share one transform, so each must start again from the origin.
    t.SetPosition({0, 0, 0});
    int completed = 0;
    Vec3 atCompletion;
    Tween::Move(t, {3.7f, -1.1f, 0.3f}, 0.25f).SetEase(ease).OnComplete([&] {
      ++completed;
      atCompletion = t.Position();
    });
    scene.Tick(0.1f);
    scene.Tick(0.1f);
    EXPECT_EQ(completed, 0);
    scene.Tick(0.1f);
    EXPECT_EQ(t.Position(), (Vec3{3.7f, -1.1f, 0.3f})) << "ease " << static_cast<int>(ease);
    EXPECT_EQ(atCompletion, t.Position()) << "OnComplete runs after the end value is set";
    // Ticks well past the end, to show that completion does not fire again.
    Run(0.5f);
    EXPECT_EQ(completed, 1);
  }
  // 0.02 is a hair under 1/50 as a float: ten frames at 50 fps still end a 0.2 s tween.
  int frames = 0;
  Tween::Float(0, 1, 0.2f, [](float) {}).OnComplete([&] { frames = static_cast<int>(scene.time().frameCount); });
  const long start = scene.time().frameCount;
  // Fifteen frames, five more than needed: an end that slipped by one frame would show up as 11
  // instead of as no completion at all.
  Run(0.3f, 0.02f);
  EXPECT_EQ(frames - start, 10);
  EXPECT_EQ(TweenRunner::In(scene).ActiveCount(), 0);
}

TEST_F(TweenFixture, DelayWaitsThenTakesTheStartValue) {
  Tween::MoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(0.25f);
  t.SetPosition({2, 5, 0});  // moved by something else during the delay
  Run(0.25f);
  EXPECT_FLOAT_EQ(t.Position().x, 2) << "nothing moves during the delay";
  Run(0.5f);
  // 2 + (10 - 2) * 0.5 = 6. A start value taken when the tween was made, at x = 0, would give 5.
  EXPECT_FLOAT_EQ(t.Position().x, 6) << "half way from where it was when the delay ended";
  EXPECT_FLOAT_EQ(t.Position().y, 5) << "a per-axis move leaves the other axes alone";
  Run(0.5f);
  EXPECT_FLOAT_EQ(t.Position().x, 10);
}

TEST_F(TweenFixture, LoopsRestartAndYoyo) {
  // The values expected after 1.25 s and 2.25 s of one-second loops. On a Yoyo the second loop
  // runs backwards, so 1.25 s reads 1 - 0.25 = 0.75, and the third runs forwards again, so 2.25 s
  // reads 0.25. For endless loops the end field is only a filler and is not checked.
  struct Case {
    int loops;
    LoopType type;
    float at125, at225, end;
  };
  const Case cases[] = {
      {3, LoopType::Restart, 0.25f, 0.25f, 1}, {3, LoopType::Yoyo, 0.75f, 0.25f, 1},
      {2, LoopType::Yoyo, 0.75f, 0, 0},  // there and back
      {-1, LoopType::Yoyo, 0.75f, 0.25f, -1},  {-1, LoopType::Restart, 0.25f, 0.25f, -1},
  };
  for (const Case& c : cases) {
    // Outside 0..1, so a setter that was never called cannot pass for a result.
    float v = -9;
    int completed = 0;
    TweenHandle h = Tween::Float(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    h.OnComplete([&] { ++completed; });
    Run(1.25f);
    EXPECT_FLOAT_EQ(v, c.at125) << c.loops << " loops, type " << static_cast<int>(c.type);
    Run(1.f);
    EXPECT_FLOAT_EQ(v, c.at225) << c.loops << " loops, type " << static_cast<int>(c.type);
    // The first 0.75 s reach 3 s, where the three-loop cases end. The other 20 s show that
    // finished tweens stay finished and endless ones go on.
    Run(0.75f + 20.f);
    if (c.loops > 0) {
      EXPECT_EQ(v, c.end);
      EXPECT_EQ(completed, 1);
      EXPECT_FALSE(h.IsActive());
    } else {
      EXPECT_TRUE(h.IsActive()) << "infinite loops never end";
      EXPECT_EQ(completed, 0);
      // The setter holds references to v and completed, which end with this pass of the loop,
      // while the next pass ticks the same scene. An endless tween left alive would write through
      // dangling references.
      h.Kill();
    }
  }
}

TEST_F(TweenFixture, KillByTargetHandleAndId) {
  GameObject& other = scene.CreateObject("other");
  int completed = 0;
  Tween::Move(t, {10, 0, 0}, 1).OnComplete([&] { ++completed; });
  Tween::Scale(t, {2, 2, 2}, 1);
  Tween::MoveX(other.transform(), 10, 1);
  float alpha = 1;
  const int group = 0;  // stands for a UI group the alpha belongs to
  // This tween has no transform to be found by, so the address of group serves as its key; the
  // value of group plays no part.
  Tween::Alpha([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1).SetTarget(&group);
  TweenHandle byHandle = Tween::Float(0, 1, 1, [](float) {});
  Tween::Float(0, 1, 1, [](float) {}).SetId("fade");
  Run(0.25f);
  const Vec3 where = t.Position();
  EXPECT_TRUE(Tween::IsTweening(t));
  // Counts the Move and the Scale on t; the MoveX on the other object is not touched.
  EXPECT_EQ(Tween::Kill(t), 2);
  EXPECT_FALSE(Tween::IsTweening(t));
  EXPECT_TRUE(Tween::IsTweening(other.transform()));
  EXPECT_EQ(Tween::KillTarget(&group, true), 1);
  EXPECT_EQ(alpha, 0) << "killing with complete jumps to the end";
  Tween::Kill(byHandle);
  EXPECT_FALSE(byHandle.IsActive());
  EXPECT_EQ(Tween::KillById("fade"), 1);
  // With the 0.25 s before, this passes the full second, so a Move that had survived its kill
  // would have arrived at x = 10, as the other object's does.
  Run(1.f);
  EXPECT_EQ(t.Position(), where) << "a killed tween moves nothing";
  EXPECT_EQ(completed, 0) << "a killed tween does not complete";
  EXPECT_EQ(other.transform().Position().x, 10);
  EXPECT_EQ(TweenRunner::In(scene).ActiveCount(), 0);
}

TEST_F(TweenFixture, TimeScaleZeroHaltsGameTimeTweensButNotRealTimeOnes) {
  float game = 0, real = 0, delayed = 0;
  Tween::Float(0, 1, 1, [&](float x) { game = x; }).SetEase(Ease::Linear);
  // SetUpdate(true) puts the tween on real time, so it ignores timeScale: 0.5 + 0.25 s give 0.75
  // even though the second part runs at scale 0.
  Tween::Float(0, 1, 1, [&](float x) { real = x; }).SetEase(Ease::Linear).SetUpdate(true);
  Tween::Float(0, 1, 1, [&](float x) { delayed = x; }).SetEase(Ease::Linear).SetDelay(0.25f);
  Run(0.5f);
  scene.time().timeScale = 0;
  Run(0.25f);
  EXPECT_FLOAT_EQ(game, 0.5f);
  EXPECT_FLOAT_EQ(delayed, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.75f);
  scene.time().timeScale = 0.5f;
  // Half a second at scale 0.5 is 0.25 s of game time, which takes game from 0.5 to 0.75.
  Run(0.5f);
  EXPECT_FLOAT_EQ(game, 0.75f) << "slow motion slows it";
  EXPECT_FLOAT_EQ(real, 1.f);
}

TEST_F(TweenFixture, RelativeEndsAreTakenFromTheStart) {
  t.SetPosition({3, 1, 0});
  t.SetRotation(30);
  // Ends at 4 + 2 = 6, from the position set during the delay; the position at creation would give
  // 5.
  Tween::MoveX(t, 2, 0.5f).SetRelative().SetDelay(0.25f);
  Tween::Rotate(t, 360, 0.5f).SetRelative();
  Tween::Scale(t, {1, 0, 0}, 0.5f).SetRelative();
  float v = 0;
  // Here the second number is an offset as well: the value runs from 5 to 5 - 1 = 4, not to -1.
  Tween::Float(5, -1, 0.5f, [&](float x) { v = x; }).SetRelative();
  Run(0.125f);
  t.SetPosition({4, 1, 0});  // the relative move starts from here, when its delay ends
  Run(1.f);
  EXPECT_FLOAT_EQ(t.Position().x, 6);
  EXPECT_FLOAT_EQ(t.Rotation(), 390) << "a whole turn, not the shortest way";
  EXPECT_EQ(t.LocalScale(), (Vec3{2, 1, 1}));
  EXPECT_EQ(v, 4);
}

TEST_F(TweenFixture, WorldAndLocalMovesUnderAParent) {
  GameObject& parent = scene.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& a = scene.CreateObject("a", &parent.transform());
  GameObject& b = scene.CreateObject("b", &parent.transform());
  // A world target has to be converted through the parent: x is (20 - 10) / 2 = 5 and y is 4 / 2 =
  // 2 in local terms. The local move below goes the other way, to 10 + 1 * 2 = 12 in the world.
  Tween::Move(a.transform(), {20, 4, 0}, 0.5f);
  Tween::MoveLocal(b.transform(), {1, 1, 0}, 0.5f);
  Run(0.5f);
  EXPECT_NEAR(a.transform().Position().x, 20, 1e-5);
  EXPECT_NEAR(a.transform().Position().y, 4, 1e-5);
  EXPECT_NEAR(a.transform().LocalPosition().x, 5, 1e-5);
  EXPECT_NEAR(a.transform().LocalPosition().y, 2, 1e-5);
  EXPECT_EQ(b.transform().LocalPosition(), (Vec3{1, 1, 0}));
  EXPECT_NEAR(b.transform().Position().x, 12, 1e-5);
  EXPECT_NEAR(b.transform().Position().y, 2, 1e-5);
}

TEST_F(TweenFixture, DestroyedObjectsDropTheirTweensDeactivatedOnesKeepThem) {
  GameObject& doomed = scene.CreateObject("doomed");
  GameObject& child = scene.CreateObject("child", &doomed.transform());
  int completed = 0;
  Tween::MoveX(doomed.transform(), 5, 0.5f).OnComplete([&] { ++completed; });
  Tween::MoveX(child.transform(), 5, 0.5f).OnComplete([&] { ++completed; });
  float sprite = 0;
  // A Float knows only its setter, so SetLink ties its life to child. Destroying the parent
  // destroys child too, and this tween must go with it.
  Tween::Float(0, 1, 0.5f, [&](float x) { sprite = x; }).SetLink(child).OnComplete([&] { ++completed; });
  object.SetActive(false);
  Tween::MoveX(t, 5, 0.5f);
  Run(0.25f);
  scene.Destroy(doomed);
  // The one left is the MoveX on the inactive object.
  EXPECT_EQ(TweenRunner::In(scene).ActiveCount(), 1);
  Run(0.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(t.Position().x, 5) << "an inactive object's tween runs on";
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweens) {
  // A chain made in OnComplete starts in the next frame; a setter that kills its own tween stops it cleanly.
  std::vector<float> xs;
  Tween::MoveX(t, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    Tween::MoveX(t, 0, 0.25f).SetEase(Ease::Linear).OnComplete([&] { xs.push_back(-1); });
  });
  // The killed setter keeps running after its kill and the new tween: its captures must still be its own.
  std::vector<std::string> seen;
  TweenHandle self;
  const std::string first = "first setter, long enough to live on the heap";
  const std::string second = "second setter, long enough to live on the heap";
  // self is captured by reference because the handle is assigned only after Float returns; a copy
  // would hold the empty handle. The tags are captured by value, so they live inside the stored
  // setter, and reading tag after the kill fails if the runner has released or reused that
  // storage.
  self = Tween::Float(0, 1, 1, [&seen, &self, second, tag = first](float) {
    self.Kill();
    Tween::Float(0, 1, 1, [&seen, tag = second](float) { seen.push_back(tag); });
    seen.push_back(tag);
  });
  Run(0.25f);
  EXPECT_EQ(t.Position().x, 1);
  scene.Tick(kFrame);
  // One frame into the chained tween: 1 - (1/64) / (1/4) = 0.9375. Still reading 1 would mean it
  // had started a frame late.
  EXPECT_FLOAT_EQ(t.Position().x, 1 - kFrame / 0.25f);
  Run(0.25f);
  EXPECT_EQ(xs, (std::vector<float>{-1}));
  // Must stop the test here, since front() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), first);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), first), 1) << "a killed tween is not called again";
}

TEST_F(TweenFixture, BadInputIsReportedNotFatal) {
  // Has to exist before the calls below, or their messages would not be captured.
  LogCapture log;
  float v = 0;
  Tween::Float(0, 1, -2, [&](float x) { v = x; }).SetDelay(-1).SetLoops(-7);
  EXPECT_TRUE(log.Contains("duration"));
  EXPECT_TRUE(log.Contains("delay"));
  EXPECT_TRUE(log.Contains("loops"));
  scene.Tick(kFrame);
  EXPECT_EQ(v, 1) << "a tween without a duration ends at once";
  // A missing getter gives back an inactive handle, so the caller can still use the result.
  EXPECT_FALSE(Tween::Alpha(
                   nullptr, [](float) {}, 0, 1)
                   .IsActive());
  EXPECT_TRUE(log.Contains("getter"));
}

TEST_F(TweenFixture, SteadyFramesAllocateNothing) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 64; ++i) {
    GameObject& o = scene.CreateObject("o");
    Tween::Move(o.transform(), {1, 2, 3}, 0.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    Tween::Scale(o.transform(), {2, 2, 2}, 0.7f).SetLoops(-1);
  }
  TweenRunner& runner = TweenRunner::In(scene);
  // One frame ahead of the count keeps any first-frame work, such as taking the start values, out
  // of it. Calling the runner directly leaves out the rest of the scene's tick.
  runner.Frame(kFrame, kFrame);
  const long before = lumbro_test::AllocationCount();
  // 200 frames are 3.125 s, so the 0.3 s and 0.7 s loops turn over several times, and the loop
  // changes have to be free of allocations too.
  for (int i = 0; i < 200; ++i) runner.Frame(kFrame, kFrame);
  EXPECT_EQ(lumbro_test::AllocationCount() - before, 0);
}
