// Sprite animations by name: keeping the current clip, loop flags, play speed, end-of-clip
// events, and the flip, tint and order handed to the sprite renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderers.h"

using namespace eng;

namespace {
// 1/16 s is exact in binary: 8 frames at 8 fps end exactly on a frame boundary.
constexpr float kStep = 1.f / 16.f;

struct RenderAnimationFixture : ::testing::Test {
  Scene scene;
  std::shared_ptr<Texture> texture =
      std::make_shared<Texture>(SDL_CreateRGBSurfaceWithFormat(0, 8, 1, 32, SDL_PIXELFORMAT_RGBA32));
  SpriteSheet sheet;
  AnimationSet set;
  GameObject& object = scene.CreateObject("hero");
  SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
  SpriteAnimation& anim = object.AddComponent<SpriteAnimation>();

  RenderAnimationFixture() {
    sheet.texture = texture;
    for (int i = 0; i < 8; ++i) sheet.sprites.push_back({texture.get(), {i, 0, 1, 1}, {0.5f, 0.5f}, 100});
    set.sheet = &sheet;
    set.clips["chay"] = {{0, 1, 2, 3, 4, 5, 6, 7}, 8, true};
    set.clips["nhay  xuong"] = {{5, 6, 7}, 8, false};
    anim.set = &set;
    scene.Tick(kStep);  // Start
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) scene.Tick(kStep);
  }
  int Shown() const { return static_cast<int>(renderer.sprite - sheet.sprites.data()); }
};
}  // namespace

TEST_F(RenderAnimationFixture, PlayingTheCurrentNameKeepsItRunning) {
  anim.Play("chay");
  EXPECT_EQ(Shown(), 0);  // the first frame shows at once
  Run(0.25f);
  EXPECT_EQ(Shown(), 2);
  anim.Play("chay");  // the hero names its state every frame
  Run(0.25f);
  EXPECT_EQ(Shown(), 4);
  Run(0.5f);
  EXPECT_EQ(Shown(), 0);  // looped round
  anim.Restart("chay");
  Run(0.125f);
  EXPECT_EQ(Shown(), 1);
  anim.Play("nhay  xuong");  // a different name starts that clip from its start
  EXPECT_EQ(Shown(), 5);
  EXPECT_EQ(anim.Current(), "nhay  xuong");
}

TEST_F(RenderAnimationFixture, NonLoopingClipStopsOnItsLastFrameAndCompletesOnce) {
  std::vector<std::string> completed;
  anim.onComplete = [&](const std::string& name) { completed.push_back(name); };
  anim.Play("nhay  xuong");
  Run(0.25f);  // 2 of 3 frames
  EXPECT_FALSE(anim.IsComplete());
  EXPECT_TRUE(completed.empty());
  Run(0.125f);  // 3 frames at 8 fps: done at 0.375 s
  EXPECT_TRUE(anim.IsComplete());
  Run(1);
  EXPECT_EQ(completed, std::vector<std::string>{"nhay  xuong"});
  EXPECT_EQ(Shown(), 7);
  anim.Play("nhay  xuong");  // naming it again does not replay it
  Run(1);
  EXPECT_EQ(completed.size(), 1u);

  // The hero's loop flag, set before naming the clip, stops a clip the file marks as looping.
  anim.loop = false;
  anim.Play("chay");
  Run(1);
  EXPECT_EQ(Shown(), 7);
  EXPECT_EQ(completed, (std::vector<std::string>{"nhay  xuong", "chay"}));
}

TEST_F(RenderAnimationFixture, FramesAdvanceByGameTimeTimesPlaySpeed) {
  struct Case {
    float timeScale, sceneTimeScale;
    int frameAfterHalfASecond;
  };
  const Case cases[] = {{1, 1, 4}, {0.5f, 1, 2}, {1.5f, 1, 6}, {0, 1, 0}, {1, 0, 0}, {2, 0.5f, 4}};
  for (const Case& c : cases) {
    scene.time().timeScale = c.sceneTimeScale;
    anim.SetTimeScale(c.timeScale);
    anim.Restart("chay");
    Run(0.5f);
    EXPECT_EQ(Shown(), c.frameAfterHalfASecond) << "play speed " << c.timeScale << ", time scale " << c.sceneTimeScale;
  }
}

TEST(RenderAnimation, FlipTintAndOrderReachTheRendererEvenBeforeItWakes) {
  Scene scene;
  // The hero's skeletons are built inactive and styled before their first activation.
  GameObject& skeleton = scene.CreateObject("skeleton");
  skeleton.SetActive(false);
  auto& anim = skeleton.AddComponent<SpriteAnimation>();
  anim.SetFlipX(true);
  anim.SetColor({0.5f, 0.5f, 0.5f, 1});
  anim.SetSortingOrder(3);
  EXPECT_TRUE(anim.FlipX());
  auto& sr = skeleton.AddComponent<SpriteRenderer>();  // joins after the animation was styled
  skeleton.SetActive(true);
  EXPECT_TRUE(sr.flipX);
  EXPECT_EQ(sr.color, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(sr.sortingOrder, 3);
  anim.SetFlipX(false);
  anim.SetSortingOrder(1);
  EXPECT_FALSE(sr.flipX);
  EXPECT_EQ(anim.SortingOrder(), 1);
  EXPECT_EQ(sr.sortingOrder, 1);
}
