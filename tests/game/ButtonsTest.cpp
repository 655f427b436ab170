// Button feedback: each kind's effect over its fifth of a second, the click at its end, taps
// during the effect, taps while the game is paused, and the endless pulse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonScalePingPong.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

// Step handed to every scene tick. The tests count frames instead of reading a clock, so 3 frames
// stand for 0.05 s.
constexpr float kFrame = 1.f / 60.f;
constexpr int kEffectFrames = 12;  // 0.2 s

// The default tolerance absorbs the rounding of summed frame steps in mid-effect; checks of a
// resting value pass a tighter one.
void ExpectNear(eng::Vec3 got, eng::Vec3 want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class Buttons : public testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame);
  }
  // The name given here is the one Tap looks up, so each button a test taps needs its own. The
  // position {100, 50} is the rest value that the position checks expect.
  eng::UIButton& Button(const std::string& name) {
    return kit.WideButton(root.transform(), name, {0.5f, 0.5f}, {100, 50}, "GO");
  }
  // A failed ASSERT leaves only this helper, not the calling test, which runs on and may fail
  // again on its click count.
  void Tap(const std::string& name) {
    std::string why;
    ASSERT_TRUE(canvas.Tap(name, &why)) << why;
  }

  // The order of these members matters: root is made by scene, canvas is added to root, and kit
  // takes scene, so each must be declared after what it uses.
  int clicks = 0;
  eng::Scene scene;
  eng::GameObject& root = scene.CreateObject("Canvas");
  eng::Canvas& canvas = root.AddComponent<eng::Canvas>();
  UiKit kit{scene};
};

using AddKind = std::function<ButtonBase&(eng::UIButton&, std::function<void()>)>;
using Probe = std::function<eng::Vec3(eng::UIButton&)>;

// Hides the effect's type behind one signature, so that kinds which differ only by template
// argument can share a table.
template <class Kind>
AddKind Add() {
  return
      [](eng::UIButton& b, std::function<void()> fn) -> ButtonBase& { return AddButtonEffect<Kind>(b, std::move(fn)); };
}
eng::Vec3 Position(eng::UIButton& b) { return {b.gameObject().GetComponent<eng::UIRect>()->anchoredPosition}; }
eng::Vec3 Scale(eng::UIButton& b) { return b.transform().LocalScale(); }
// Packs the alpha into x, with y and z at zero, so that one Probe type serves colour, position and
// scale.
eng::Vec3 TextAlpha(eng::UIButton& b) { return {b.gameObject().GetComponentInChildren<eng::UIText>()->color.a, 0, 0}; }

TEST_F(Buttons, EachKindPlaysItsEffectThenClicksAfterAFifthOfASecond) {
  struct Case {
    const char* kind;
    AddKind add;
    Probe probe;
    // The probed value before the tap and at the turn of the effect, halfway through.
    eng::Vec3 rest, peak;
  };
  const std::vector<Case> cases = {
      {"ColorChange", Add<ButtonColorChange>(), TextAlpha, {1, 0, 0}, {0.5f, 0, 0}},
      {"MoveDown", Add<ButtonMoveDown>(), Position, {100, 50, 0}, {100, 40, 0}},
      {"MoveLeft", Add<ButtonMoveLeft>(), Position, {100, 50, 0}, {90, 50, 0}},  // fires too, by choice
      {"MoveRight", Add<ButtonMoveRight>(), Position, {100, 50, 0}, {110, 50, 0}},
      {"MoveUp", Add<ButtonMoveUp>(), Position, {100, 50, 0}, {100, 60, 0}},
      {"ScaleIn", Add<ButtonScaleIn>(), Scale, {1, 1, 1}, {0.95f, 0.95f, 0.95f}},
      {"ScaleOut", Add<ButtonScaleOut>(), Scale, {1, 1, 1}, {1.1f, 1.1f, 1.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    clicks = 0;
    eng::UIButton& button = Button(c.kind);
    ButtonBase& effect = c.add(button, [this] { ++clicks; });
    Tap(c.kind);
    EXPECT_EQ(clicks, 0) << "fired at the tap";
    EXPECT_FALSE(effect.Active);
    // The effect runs evenly to its peak in 6 frames and back in 6. MoveDown's y goes from 50 to
    // 45 at frame 3, 40 at frame 6 and 50 again at frame 12.
    Frames(3);
    ExpectNear(c.probe(button), c.rest + (c.peak - c.rest) * 0.5f);
    Frames(3);
    ExpectNear(c.probe(button), c.peak);
    // Brings the total to 3 + 3 + 5 = 11 frames, one short of the end, so the next single frame
    // must bring the click.
    Frames(kEffectFrames - 7);
    EXPECT_EQ(clicks, 0) << "fired before the effect came back";
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(effect.Active);
    // Tighter than the checks on the way: an effect that stopped slightly off its rest value would
    // shift the button.
    ExpectNear(c.probe(button), c.rest, 1e-5f);
    button.gameObject().SetActive(false);  // out of the way of the next case's taps
  }
}

TEST_F(Buttons, ATapDuringTheEffectIsIgnored) {
  eng::UIButton& button = Button("Play");
  AddButtonEffect<ButtonMoveDown>(button, [this] { ++clicks; });
  Tap("Play");
  Frames(5);
  Tap("Play");  // the UIButton clicks, the effect does not start again
  // Completes the 12 frames counted from the first tap. An effect started by the second tap would
  // end at frame 17, which the further 12 frames below would catch.
  Frames(kEffectFrames - 5);
  EXPECT_EQ(clicks, 1);
  Frames(kEffectFrames);
  EXPECT_EQ(clicks, 1) << "the second tap fired late";
  ExpectNear(Position(button), {100, 50, 0}, 1e-5f);

  Tap("Play");  // re-armed
  Frames(kEffectFrames);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Buttons, AButtonOnThePausedGameStillClicks) {
  eng::UIButton& button = Button("Resume");
  AddButtonEffect<ButtonScaleOut>(button, [this] { ++clicks; });
  // Scaled time stands still from here, so the effect can only finish if it runs on unscaled time.
  scene.time().timeScale = 0;
  Tap("Resume");
  Frames(kEffectFrames);
  EXPECT_EQ(clicks, 1);
  ExpectNear(Scale(button), {1, 1, 1}, 1e-5f);
}

TEST_F(Buttons, EveryListenerFiresAndOnesAddedDuringAClickWaitForTheNext) {
  eng::UIButton& button = Button("Menu");
  std::vector<std::string> calls;
  ButtonBase& effect = AddButtonEffect<ButtonScaleIn>(button, [&] { calls.push_back("first"); });
  effect.OnClick.AddListener([&] {
    calls.push_back("second");
    effect.OnClick.AddListener([&] { calls.push_back("late"); });
  });
  Tap("Menu");
  Frames(kEffectFrames);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // Invoked directly, without a tap or effect. The second listener adds another "late" during this
  // call too, but only the one added earlier runs, after "first" and "second".
  effect.OnClick.Invoke();
  EXPECT_EQ(calls.back(), "late");
}

TEST_F(Buttons, AnEffectWithoutAButtonSaysSo) {
  // Must exist before the component is added, since the message is expected from AddComponent
  // itself, with no frame run.
  eng::LogCapture log;
  kit.Object(root.transform(), "Bare", {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<ButtonMoveUp>();
  EXPECT_TRUE(log.Contains("'Bare': the object has no UIButton"));
}

TEST_F(Buttons, APulseRestartsFromOneOnEachActivationAndStopsWhenHidden) {
  eng::GameObject& hint = kit.Object(root.transform(), "Hint", {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& pulse = hint.AddComponent<ButtonScalePingPong>();
  Frames(6);  // half of the first leg of 0.2 s
  ExpectNear(hint.transform().LocalScale(), {1.05f, 1.05f, 1});
  Frames(12);  // 0.1 s into the way back
  ExpectNear(hint.transform().LocalScale(), {1.05f, 1.05f, 1});

  hint.SetActive(false);
  // Hiding freezes the scale where it was; the return to 1 comes with the next activation, before
  // any tick.
  const eng::Vec3 left = hint.transform().LocalScale();
  Frames(5);
  ExpectNear(hint.transform().LocalScale(), left, 1e-6f);

  hint.SetActive(true);
  ExpectNear(hint.transform().LocalScale(), {1, 1, 1}, 1e-6f);
  scene.time().timeScale = 0;  // a hint on the pause panel goes on beating
  // 0.15 s is three quarters of the first leg, so the scale is 1 + 0.1 * 0.75 = 1.075.
  Frames(9);
  ExpectNear(hint.transform().LocalScale(), {1.075f, 1.075f, 1});
  // 2 s is five round trips of 0.4 s. The bounds are checked once, after the last frame.
  Frames(120);  // endless, always between 1 and the target
  EXPECT_GE(hint.transform().LocalScale().x, 1.f - 1e-5f);
  EXPECT_LE(hint.transform().LocalScale().x, pulse.scaleTarget.x + 1e-5f);
}

}  // namespace
}  // namespace lumbro
