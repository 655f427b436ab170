// Keys held and pressed across frames, the keyboard and gamepad mapping, sources combining,
// and pointer events from the mouse and fingers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

using namespace eng;

namespace {

// The scancode is derived from the keycode through SDL, so the two fields agree. SDL sends
// auto-repeat as further key-down events with the repeat flag set, which is how the tests tell a
// fresh press from a held key.
SDL_Event KeyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The default pad id lets a press and its release name the same pad without repeating it. Passing
// other ids plays several pads at once, and no real device has to be open.
SDL_Event PadButton(int button, bool down, int32_t which = 3) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

// The value is narrowed to 16 bits, so callers must stay within -32768 to 32767, the range SDL
// uses for an axis.
SDL_Event PadAxis(int axis, int value, int32_t which = 3) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// Every key held now, for "this and nothing else" checks.
std::vector<Key> Held(const Input& input) {
  // Keys are collected in enum order, so an expected list with more than one key must follow that
  // order too.
  std::vector<Key> keys;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (input.GetKey(static_cast<Key>(k))) keys.push_back(static_cast<Key>(k));
  return keys;
}

}  // namespace

// One Input lives through all the rows, so each row starts from the state the row before left
// behind. The second row has no events, yet the key stays held while its down edge is gone.
TEST(InputKeys, EdgesAcrossFrames) {
  Input input;
  struct Frame {
    std::vector<SDL_Event> events;
    bool held, down, up;
  };
  // The last row follows a completed tap, so the key is up. A repeat event alone must then start
  // neither a hold nor a down edge.
  const std::vector<Frame> frames = {
      {{KeyEvent(SDLK_SPACE, true)}, true, true, false},
      {{}, true, false, false},
      {{KeyEvent(SDLK_SPACE, true, /*repeat*/ true)}, true, false, false},
      {{KeyEvent(SDLK_SPACE, false)}, false, false, true},
      {{}, false, false, false},
      // a tap inside one frame is seen as both edges, never lost
      {{KeyEvent(SDLK_SPACE, true), KeyEvent(SDLK_SPACE, false)}, false, true, true},
      {{KeyEvent(SDLK_SPACE, true, /*repeat*/ true)}, false, false, false},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // Edges belong to the frame begun here, so this has to run before the row's events. Called
    // after them, it would clear the edges the checks look for.
    input.BeginFrame();
    for (const SDL_Event& e : frames[f].events) input.HandleEvent(e);
    EXPECT_EQ(input.GetKey(Key::Space), frames[f].held);
    EXPECT_EQ(input.GetKeyDown(Key::Space), frames[f].down);
    EXPECT_EQ(input.GetKeyUp(Key::Space), frames[f].up);
  }
}

// Each row gets a fresh Input, so a key stuck by one row cannot leak into the next. Comparing the
// whole held list also catches a key that presses something extra.
TEST(InputKeys, KeyboardMapping) {
  const struct {
    SDL_Keycode sym;
    Key key;
  } table[] = {
      {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},  {SDLK_UP, Key::Up},          {SDLK_DOWN, Key::Down},
      {SDLK_SPACE, Key::Space},   {SDLK_LCTRL, Key::LCtrl},  {SDLK_RCTRL, Key::RCtrl},    {SDLK_p, Key::P},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_TAB, Key::Tab},
      {SDLK_F11, Key::F11},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(SDL_GetKeyName(row.sym));
    Input input;
    input.HandleEvent(KeyEvent(row.sym, true));
    EXPECT_EQ(Held(input), std::vector<Key>{row.key});
    input.HandleEvent(KeyEvent(row.sym, false));
    EXPECT_TRUE(Held(input).empty());
  }
  Input input;
  input.HandleEvent(KeyEvent(SDLK_a, true));
  EXPECT_TRUE(Held(input).empty()) << "unmapped keys hold nothing";
}

TEST(InputKeys, SourcesHoldingTheSameKeyCombine) {
  Input input;
  input.HandleEvent(KeyEvent(SDLK_LEFT, true));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  // The last argument names the source of the hold. The release further down passes 5 again, as a
  // hold ends only for the source that made it.
  input.SetKey(Key::Left, true, 5);  // an on-screen button
  // The three presses belong to the earlier frame, so what follows tests releases alone.
  input.BeginFrame();
  input.HandleEvent(KeyEvent(SDLK_LEFT, false));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
  EXPECT_TRUE(input.GetKey(Key::Left));
  EXPECT_FALSE(input.GetKeyUp(Key::Left)) << "still held by the on-screen button";
  // This is the last of three holds, so only now does the key go up, and the up edge appears in
  // this same frame.
  input.SetKey(Key::Left, false, 5);
  EXPECT_FALSE(input.GetKey(Key::Left));
  EXPECT_TRUE(input.GetKeyUp(Key::Left));

  // B and Start both go back: letting go of one leaves the other holding.
  input.BeginFrame();
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, true));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_START, true));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B, false));
  EXPECT_TRUE(input.GetKey(Key::Escape));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_START, false));
  EXPECT_FALSE(input.GetKey(Key::Escape));

  // A second pad is a source of its own.
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, true, 3));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, true, 4));
  // Pad 4 still holds A. If pads were not told apart, this release by pad 3 would drop Space.
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, false, 3));
  EXPECT_TRUE(input.GetKey(Key::Space));
}

// Right comes from the keyboard and Space from the pad, and both must go. Left is held by the
// script source and has to survive the lost focus.
TEST(InputKeys, LosingFocusReleasesKeyboardAndPadOnly) {
  Input input;
  input.HandleEvent(KeyEvent(SDLK_RIGHT, true));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, true));
  input.SetKey(Key::Left, true, Input::kScriptSource);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.BeginFrame();
  input.HandleEvent(e);
  EXPECT_EQ(Held(input), std::vector<Key>{Key::Left}) << "a replay keeps its own holds";
  // Keys dropped by the focus change give ordinary up edges, so code waiting for a release still
  // sees one.
  EXPECT_TRUE(input.GetKeyUp(Key::Right));
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
}

// Constructing an Input makes it the current instance. The inner scope destroys both before the
// last check, which expects no pointer to a dead object to remain.
TEST(InputKeys, InstanceFollowsTheLatestInput) {
  {
    Input a;
    EXPECT_EQ(Input::Instance(), &a);
    Input b;
    EXPECT_EQ(Input::Instance(), &b);
  }
  EXPECT_EQ(Input::Instance(), nullptr);
}

TEST(InputGamepad, ButtonMapping) {
  const struct {
    int button;
    std::vector<Key> keys;
  } table[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {Key::Left}}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {Key::Right}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {Key::Up}},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Key::Down}},
      {SDL_CONTROLLER_BUTTON_A, {Key::Space}},        {SDL_CONTROLLER_BUTTON_X, {Key::LCtrl}},
      {SDL_CONTROLLER_BUTTON_B, {Key::Escape}},       {SDL_CONTROLLER_BUTTON_START, {Key::Escape}},
      {SDL_CONTROLLER_BUTTON_BACK, {Key::Escape}},    {SDL_CONTROLLER_BUTTON_Y, {}},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(row.button)));
    Input input;
    input.HandleEvent(PadButton(row.button, true));
    EXPECT_EQ(Held(input), row.keys);
    for (Key k : row.keys) EXPECT_TRUE(input.GetKeyDown(k));
    input.HandleEvent(PadButton(row.button, false));
    EXPECT_TRUE(Held(input).empty());
  }
}

// Half of the full deflection of 32768 is 16384, so 15000 presses nothing and 20000 does. SDL's y
// axis grows downwards, hence Down for a positive value. Full deflection upwards, the right stick
// and the trigger hold no key.
TEST(InputGamepad, LeftStickBeyondHalfway) {
  const struct {
    int axis;
    int value;
    std::vector<Key> keys;
  } table[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, {Key::Left}}, {SDL_CONTROLLER_AXIS_LEFTX, 20000, {Key::Right}},
      {SDL_CONTROLLER_AXIS_LEFTX, -15000, {}},          {SDL_CONTROLLER_AXIS_LEFTX, 15000, {}},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, {Key::Left}}, {SDL_CONTROLLER_AXIS_LEFTY, 20000, {Key::Down}},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, {}},          {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE("axis " + std::to_string(row.axis) + " at " + std::to_string(row.value));
    Input input;
    input.HandleEvent(PadAxis(row.axis, row.value));
    EXPECT_EQ(Held(input), row.keys);
    input.HandleEvent(PadAxis(row.axis, 0));
    EXPECT_TRUE(Held(input).empty()) << "back in the centre";
  }
  // Swinging straight from left to right releases left.
  Input input;
  // No centred event comes between the two, so the second one has to release Left as well as press
  // Right.
  input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000));
  input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000));
  EXPECT_EQ(Held(input), std::vector<Key>{Key::Right});
}

// Pad 7 holds Right by a button and Down by its stick, so both kinds of hold must end. Space is
// held by pad 8 and the keyboard and stays.
TEST(InputGamepad, UnpluggedPadReleasesOnlyItsKeys) {
  Input input;
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 7));
  input.HandleEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000, 7));
  input.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A, true, 8));
  input.HandleEvent(KeyEvent(SDLK_SPACE, true));
  input.BeginFrame();
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal SDL puts the instance id here, the same number that button and axis events
  // carry. For an added device the field is a device index instead.
  removed.cdevice.which = 7;
  input.HandleEvent(removed);
  EXPECT_EQ(Held(input), std::vector<Key>{Key::Space});
  EXPECT_TRUE(input.GetKeyUp(Key::Right));
  EXPECT_TRUE(input.GetKeyUp(Key::Down));
}

TEST(InputGamepad, ControllerThatCannotBeOpenedIsReported) {
  // The capture must exist before the event is handled, or the message would be missed.
  LogCapture log;
  Input input;
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = 42;  // no such device
  input.HandleEvent(added);
  EXPECT_EQ(input.ControllerCount(), 0);
  EXPECT_TRUE(log.Contains("cannot open game controller 42"));
}

TEST(InputPointers, MouseAndFingers) {
  Input input;
  // SDL reports fingers as fractions of the window, so the size is needed to get pixels: (0.5,
  // 0.25) becomes (500, 125).
  input.SetWindowSize(1000, 500);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;  // hovering: no pointer is down
  e.motion.x = 5;
  input.HandleEvent(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  input.HandleEvent(e);
  // The event is sent again with only its source changed. It must add nothing, or one touch would
  // count as two pointers.
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch
  input.HandleEvent(e);
  e = {};
  // Unlike the hovering motion above, this one is recorded, because the left button is now down.
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 30;
  e.motion.y = 40;
  input.HandleEvent(e);
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event f{};
    f.type = type;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = id;
    f.tfinger.x = x;
    f.tfinger.y = y;
    input.HandleEvent(f);
  };
  finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 4, 0.1f, 0.9f);
  finger(SDL_FINGERMOTION, 3, 0.6f, 0.25f);
  finger(SDL_FINGERUP, 4, 0.1f, 0.9f);

  const std::vector<PointerEvent>& p = input.Pointers();
  // Eight events went in, and the hover and the touch copy leave no trace. The loop below indexes
  // the expected table by this size, so a longer list must stop the test here.
  ASSERT_EQ(p.size(), 6u);
  // The mouse is pointer 0. Fingers 3 and 4 appear as pointers 4 and 5.
  const struct {
    int id;
    PointerEvent::Phase phase;
    Vec2 pixel;
  } expected[] = {
      {0, PointerEvent::Down, {10, 20}},   {0, PointerEvent::Move, {30, 40}},   {4, PointerEvent::Down, {500, 125}},
      {5, PointerEvent::Down, {100, 450}}, {4, PointerEvent::Move, {600, 125}}, {5, PointerEvent::Up, {100, 450}},
  };
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(p[i].id, expected[i].id);
    EXPECT_EQ(p[i].phase, expected[i].phase);
    EXPECT_NEAR(p[i].pixel.x, expected[i].pixel.x, 1e-3);
    EXPECT_NEAR(p[i].pixel.y, expected[i].pixel.y, 1e-3);
  }
  // The pointer list lasts one frame, and the reference taken above sees it emptied as well.
  input.BeginFrame();
  EXPECT_TRUE(input.Pointers().empty());
}
