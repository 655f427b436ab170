// Animations far from the camera rest off the update list and catch up when they matter again.
// Each case plays the same frames in two scenes, one whose camera is far from the animation (so
// it rests) and one without a camera (nothing ever rests), and wants every frame read, every
// sprite shown and every end-of-clip event to be the same in both.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"

using namespace eng;

namespace {

// Reads the animation's frame in its own update, before or after the animation's place.
class FrameReader final : public Component {
 public:
  FrameReader() : Component(kHookUpdate) {}
  SpriteAnimation* anim = nullptr;
  std::vector<int>* seen = nullptr;
  void Update() override {
    if (anim && seen) seen->push_back(anim->FrameIndex());
  }
};

struct Sheet {
  std::shared_ptr<Texture> texture =
      std::make_shared<Texture>(SDL_CreateRGBSurfaceWithFormat(0, 8, 1, 32, SDL_PIXELFORMAT_RGBA32));
  SpriteSheet sheet;
  AnimationSet set;
  Sheet() {
    sheet.texture = texture;
    for (int i = 0; i < 8; ++i) sheet.sprites.push_back({texture.get(), {i, 0, 1, 1}, {0.5f, 0.5f}, 100});
    set.sheet = &sheet;
    set.clips["quay"] = {{0, 1, 2, 3, 4, 5, 6}, 7, true};  // 1/7 s frames: the clock is never exact
    set.clips["mo"] = {{5, 6, 7}, 8, false};
  }
};

struct World {
  Scene scene;
  std::vector<int> seen;  // frames read by the readers, in update order
  std::vector<std::string> completed;
  SpriteRenderer* renderer = nullptr;
  SpriteAnimation* anim = nullptr;
  GameObject* object = nullptr;
  Camera* camera = nullptr;

  std::vector<SpriteAnimation*> crowd;  // more lamps further on, each started a frame apart

  World(const AnimationSet& set, bool withCamera, bool withReaders, int crowdSize) {
    auto& before = scene.CreateObject("before").AddComponent<FrameReader>();
    object = &scene.CreateObject("lamp");
    object->transform().SetPosition({100, 0, 0});
    renderer = &object->AddComponent<SpriteRenderer>();
    anim = &object->AddComponent<SpriteAnimation>();
    anim->set = &set;
    anim->onComplete = [this](const std::string& name) { completed.push_back(name + "@" + std::to_string(scene.time().frameCount)); };
    auto& after = scene.CreateObject("after").AddComponent<FrameReader>();
    for (FrameReader* r : {&before, &after}) {
      r->anim = anim;
      r->seen = &seen;
      r->SetEnabled(withReaders);
    }
    if (withCamera) camera = &scene.CreateObject("camera").AddComponent<Camera>();
    anim->Play("quay");
    for (int i = 0; i < crowdSize; ++i) {
      GameObject& lamp = scene.CreateObject("lamp");
      lamp.transform().SetPosition({200 + static_cast<float>(i), 0, 0});
      lamp.AddComponent<SpriteRenderer>();
      crowd.push_back(&lamp.AddComponent<SpriteAnimation>());
      crowd.back()->set = &set;
    }
  }
  // Starts the next lamp of the crowd that has not started yet.
  void LightOne() {
    for (SpriteAnimation* a : crowd)
      if (a->Current().empty()) {
        a->Play("quay");
        return;
      }
  }
  int Shown() const { return renderer->sprite ? static_cast<int>(renderer->sprite->rect.x) : -1; }
};

// A frame rate that wanders, as a real one does: every frame a delta of its own.
float Delta(int frame) { return 1.f / 60.f + static_cast<float>((frame * 7919) % 23) * 1e-4f; }

template <bool kReaders, int kCrowd>
struct Twins : ::testing::Test {
  Sheet art;
  World resting{art.set, true, kReaders, kCrowd}, running{art.set, false, kReaders, kCrowd};

  void Both(const std::function<void(World&)>& step) {
    step(resting);
    step(running);
  }
  void Run(int frames, int from = 0) {
    for (int f = from; f < from + frames; ++f) Both([f](World& w) {
        w.LightOne();
        w.scene.Tick(Delta(f));
      });
  }
  void ExpectSame(const std::string& when) {
    SpriteAnimation::SettleAll(resting.scene);
    EXPECT_EQ(resting.Shown(), running.Shown()) << when;
    EXPECT_EQ(resting.seen, running.seen) << when;
    EXPECT_EQ(resting.completed, running.completed) << when;
    EXPECT_EQ(resting.anim->FrameIndex(), running.anim->FrameIndex()) << when;
    for (size_t i = 0; i < resting.crowd.size(); ++i)
      ASSERT_EQ(resting.crowd[i]->FrameIndex(), running.crowd[i]->FrameIndex()) << when << ", lamp " << i;
  }
};

using AnimationRestFixture = Twins<false, 300>;
// With readers before and after the animation's place in the update order.
using AnimationReadFixture = Twins<true, 0>;

TEST_F(AnimationRestFixture, RestsFarFromTheViewAndCatchesUpExactly) {
  Run(3);
  EXPECT_TRUE(resting.anim->Resting());
  EXPECT_FALSE(running.anim->Resting());
  // Long enough for the log of changing deltas to be trimmed several times over.
  for (int f = 3; f < 1503; f += 300) {
    Run(300, f);
    EXPECT_TRUE(resting.anim->Resting());
    ExpectSame("resting, frame " + std::to_string(f + 300));
  }
  // The camera arrives: it wakes with its columns and runs on as if it never stopped.
  resting.camera->transform().SetPosition({100, 0, 0});
  Run(2, 1503);
  EXPECT_FALSE(resting.anim->Resting());
  Run(200, 1505);
  ExpectSame("after waking");
}


TEST_F(AnimationReadFixture, ReadsInTheUpdatePassSeeTheFrameOfTheirPlaceInTheOrder) {
  Run(400);
  EXPECT_TRUE(resting.anim->Resting());
  ExpectSame("readers before and after the animation");
}

TEST_F(AnimationRestFixture, ChangesWhileRestingTakeEffectWhenTheyWould) {
  struct Case {
    const char* what;
    std::function<void(World&)> change;
  };
  const std::vector<Case> cases = {
      {"play speed", [](World& w) { w.anim->SetTimeScale(2.5f); }},
      {"a clip that ends", [](World& w) { w.anim->Play("mo"); }},
      {"restarting the clip", [](World& w) { w.anim->Restart("quay"); }},
      {"disabled a while", [](World& w) { w.anim->SetEnabled(false); }},
      {"object deactivated a while", [](World& w) { w.object->SetActive(false); }},
      {"game paused a while", [](World& w) { w.scene.time().timeScale = 0; }},
  };
  int frame = 0;
  for (const Case& c : cases) {
    Run(37, frame);
    frame += 37;
    Both(c.change);
    Run(90, frame);
    frame += 90;
    Both([](World& w) {
      w.anim->SetEnabled(true);
      w.object->SetActive(true);
      w.scene.time().timeScale = 1;
      w.anim->SetTimeScale(1);
      w.anim->Play("quay");
    });
    ExpectSame(c.what);
  }
  EXPECT_EQ(running.completed.size(), 1u);  // the clip that ends did, on the same frame in both
}

}  // namespace
