// The frame step's contract: what goes in lands before the tick of its frame, and what a frame
// raised comes out of that frame.
#include "game/core/FrameStep.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "game/core/GameEvents.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

// Looks at the frame from inside the tick, and raises what it is told to on its n-th update.
class Probe final : public eng::Component {
 public:
  std::vector<float> aspects;  ///< the camera's, seen in each update
  int deathAt = -1, quitAt = -1;

  void Update() override {
    const int n = static_cast<int>(aspects.size());
    aspects.push_back(eng::Camera::Main() ? eng::Camera::Main()->aspect : 0.f);
    if (n == deathAt) GameEvents::Raise("death");
    if (n == quitAt) GameEvents::RequestQuit();
  }
};

class FrameStepTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Begin();
  }
  /// A fresh scene with the hero standing in a small level, and the probe in it.
  void Begin() {
    step.reset();
    Rebuild();
    PlayMap(AsciiMap({"..........", "..S.......", "##########"}));
    Settle();
    step.emplace(scene(), world, Input(), 1280, 720);
    probe = &scene().CreateObject("probe").AddComponent<Probe>();
    Frames(1);  // the probe's start
    probe->aspects.clear();
    // The pause button tells when it was pressed: after how many of the probe's updates.
    pressedAfter = -1;
    world.pages->canvas->FindButton("ButtonPause")->onPress = [this] {
      pressedAfter = static_cast<int>(probe->aspects.size());
    };
  }
  void TearDown() override {
    step.reset();
    GameEvents::ClearQuit();
    GameFixture::TearDown();
  }
  static eng::Input& Input() { return *eng::Input::Instance(); }
  FrameResult Run(FrameInput in = {}) {
    Input().BeginFrame();
    return step->Run(in);
  }

  std::optional<FrameStep> step;
  Probe* probe = nullptr;
  int pressedAfter = -1;
};

// Every way of pressing a button reaches the UI before the scene ticks: the button is pressed
// after the updates of the earlier frames and before that of its own. Keys reach the UI only
// when the frame routes them there (the automated player's frames do not).
TEST_F(FrameStepTest, TheUiHandlesTheFramesInputBeforeItsTick) {
  enum class How { Click, PointerTap, Escape };
  const struct {
    const char* what;
    How how;
    bool keysToUi;
    int pressedAfter;
  } cases[] = {
      {"a scripted click", How::Click, false, 2},
      {"a pointer tap", How::PointerTap, false, 2},
      {"Escape routed to the UI", How::Escape, true, 2},
      {"Escape kept from the UI", How::Escape, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Begin();
    std::string error;
    std::optional<eng::ScriptedInput> script = eng::ScriptedInput::Parse("2 click ButtonPause\n", error);
    ASSERT_TRUE(script) << error;
    for (long frame = 0; frame < 4; ++frame) {
      FrameInput in;
      in.keysToUi = c.keysToUi;
      in.script = c.how == How::Click ? &*script : nullptr;
      in.frame = frame;
      Input().BeginFrame();
      if (frame == 2 && c.how == How::PointerTap) {
        eng::Canvas& canvas = *world.pages->canvas;
        const eng::Vec2 centre = canvas.ScreenRectOf(canvas.FindButton("ButtonPause")->gameObject()).Center();
        Input().AddPointer({0, eng::PointerEvent::Down, centre});
        Input().AddPointer({0, eng::PointerEvent::Up, centre});
      }
      Input().SetKey(eng::Key::Escape, frame == 2 && c.how == How::Escape);
      step->Run(in);
    }
    EXPECT_EQ(pressedAfter, c.pressedAfter);
  }
}

// A frame hands out what was raised up to its end, events raised between frames included, and
// nothing of it again; a quit request stays; a click that cannot land says why.
TEST_F(FrameStepTest, AFrameHandsOutWhatItRaised) {
  probe->deathAt = 2;
  probe->quitAt = 4;
  std::string error;
  std::optional<eng::ScriptedInput> script = eng::ScriptedInput::Parse("3 click NoSuchButton\n", error);
  ASSERT_TRUE(script) << error;
  std::vector<FrameResult> results;
  for (long frame = 0; frame < 6; ++frame) {
    if (frame == 1) GameEvents::Raise("pipe");  // between frames, as a test's own tap would
    FrameInput in;
    in.script = &*script;
    in.frame = frame;
    results.push_back(Run(in));
  }
  const std::vector<std::vector<std::string>> events = {{}, {"pipe"}, {"death"}, {}, {}, {}};
  for (size_t f = 0; f < results.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(results[f].events, events[f]);
    EXPECT_EQ(results[f].quit, f >= 4);
    EXPECT_EQ(results[f].clickFailures.size(), f == 3 ? 1u : 0u);
  }
  ASSERT_EQ(results[3].clickFailures.size(), 1u);
  EXPECT_EQ(results[3].clickFailures[0].name, "NoSuchButton");
  EXPECT_EQ(results[3].clickFailures[0].why, "no button 'NoSuchButton' on the canvas");
  EXPECT_EQ(probe->aspects.size(), 6u) << "a failed click does not stop the frame";
}

// A new window size re-aims the camera before the tick; a size of 0 leaves it as it was.
TEST_F(FrameStepTest, ANewWindowSizeReachesTheCameraBeforeTheTick) {
  FrameInput square;
  square.width = square.height = 900;
  Run(square);
  ASSERT_EQ(probe->aspects.size(), 1u);
  EXPECT_FLOAT_EQ(probe->aspects[0], 1.f);
  EXPECT_FLOAT_EQ(world.manager->Cam_Width, world.camera->HalfWidth());
  Run();
  EXPECT_FLOAT_EQ(world.camera->aspect, 1.f);
  FrameInput wide;
  wide.width = 1600;
  wide.height = 800;
  Run(wide);
  EXPECT_FLOAT_EQ(world.camera->aspect, 2.f);
  EXPECT_FLOAT_EQ(world.manager->Cam_Width, world.camera->HalfWidth());
}

}  // namespace
}  // namespace lumbro::test
