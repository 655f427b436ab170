// The input script: parsing, errors with line numbers, and how its events land on frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/ScriptedInput.h"

using namespace eng;

namespace {

// Feeds script text to ScriptedInput::Parse, compares the events or the error message that come
// out, then applies scripts to an Input frame by frame and reads the keys and clicks back. Good
// scripts go through this helper, which reports the parser's message on failure and returns an
// empty script, so the test goes on to its own checks without reading a missing value. The tests
// that apply events keep one order: BeginFrame, then Apply with the frame number, then the checks.
ScriptedInput MustParse(std::string_view text) {
  std::string error;
  auto script = ScriptedInput::Parse(text, error);
  EXPECT_TRUE(script) << error;
  return script ? *script : ScriptedInput{};
}

}  // namespace

TEST(InputScript, ParsesAGoodScript) {
  const ScriptedInput script = MustParse(
      "# hold right for two seconds, jump on the way\r\n"
      "\n"
      "0 down right\r\n"
      "  30\tpress   space   # a short hop\n"
      "120 up right\n"
      "5 click  Button Play  \n"
      "30 press lctrl\n"
      "2 down escape");
  const auto& e = script.Events();
  ASSERT_EQ(e.size(), 6u);
  // sorted by frame; lines of one frame keep their file order
  const struct {
    long frame;
    ScriptedInput::Action action;
    Key key;
    std::string name;
    int line;
  } expected[] = {
      {0, ScriptedInput::Action::Down, Key::Right, "", 3},
      {2, ScriptedInput::Action::Down, Key::Escape, "", 8},
      {5, ScriptedInput::Action::Click, Key::Count, "Button Play", 6},
      {30, ScriptedInput::Action::Press, Key::Space, "", 4},
      {30, ScriptedInput::Action::Press, Key::LCtrl, "", 7},
      {120, ScriptedInput::Action::Up, Key::Right, "", 5},
  };
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(e[i].frame, expected[i].frame);
    EXPECT_EQ(e[i].action, expected[i].action);
    // Clicks carry a name and no key; the Key::Count in their row is a filler and is not compared.
    if (e[i].action != ScriptedInput::Action::Click) {
      EXPECT_EQ(e[i].key, expected[i].key);
    }
    EXPECT_EQ(e[i].name, expected[i].name);
    EXPECT_EQ(e[i].line, expected[i].line);
  }
  EXPECT_EQ(script.LastFrame(), 120);
  // A script with no events ends at -1, before frame 0, so it differs from one whose last event is
  // on frame 0.
  EXPECT_EQ(MustParse("# nothing\n\n").LastFrame(), -1);
}

TEST(InputScript, BadLinesNameTheLineAndTheFault) {
  const struct {
    // A std::string because the last row contains a NUL: its length of 19 is given by hand, as a
    // plain literal would end at that byte. Unprintable bytes come back as question marks in the
    // message.
    std::string text;
    std::string error;
  } table[] = {
      {"0 down right\nx down left", "line 2: the line must start with a frame number"},
      {"-1 down left", "line 1: the line must start with a frame number"},
      {"1.5 down left", "line 1: the line must start with a frame number"},
      {"99999999999999999999 down left", "line 1: frame '99999999999999999999' is too large"},
      {"\n\n7", "line 3: frame 7 has no action"},
      {"7 hold left", "line 1: unknown action 'hold'"},
      {"7 down", "line 1: 'down' needs a key"},
      {"7 press jump", "line 1: unknown key 'jump' (expected one of left right up down space lctrl rctrl p escape enter tab)"},
      {"7 down Left", "line 1: unknown key 'Left'"},
      {"7 up left right", "line 1: unexpected 'right' after the key"},
      {"7 click   # no name", "line 1: 'click' needs the name of a button"},
      {std::string("0 down left\n3 \x01\xff\x00 x", 19), "line 2: unknown action '?\?\?'"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.text);
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(row.text, error));
    // Matches only the start of the message, so a row may leave out the tail, as the 'Left' row
    // does with the list of keys. That row also shows that key names are case-sensitive.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << "got: " << testing::PrintToString(error);
  }
}

TEST(InputScript, MissingFileNamesThePath) {
  std::string error;
  EXPECT_FALSE(ScriptedInput::Load("/nonexistent/run.txt", error));
  EXPECT_NE(error.find("/nonexistent/run.txt"), std::string::npos) << error;
}

TEST(InputScript, EventsLandOnTheirFrames) {
  ScriptedInput script = MustParse(
      "1 down right\n"
      "2 press space\n"
      "3 press space\n"
      "3 click Pause\n"
      "4 up right\n"
      "4 click Resume\n"
      "4 click Home\n"
      "9 press lctrl\n");
  Input input;
  struct Frame {
    bool right, space, spaceDown, spaceUp;
    std::vector<std::string> clicks;
  };
  // Indexed by frame number. A press holds its key for one frame, so the press of frame 2 is let
  // go in frame 3, where the next press takes hold: down, up and held are all true at once. Frame
  // 4 then shows only the release.
  const std::vector<Frame> frames = {
      {false, false, false, false, {}},
      {true, false, false, false, {}},
      {true, true, true, false, {}},
      {true, true, true, true, {"Pause"}},  // released from frame 2 and pressed again
      {false, false, false, true, {"Resume", "Home"}},
      {false, false, false, false, {}},
  };
  for (long f = 0; f < static_cast<long>(frames.size()); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // Clears the down and up marks of the frame before, so it must come ahead of Apply, which sets
    // new ones.
    input.BeginFrame();
    script.Apply(f, input);
    const Frame& want = frames[static_cast<size_t>(f)];
    EXPECT_EQ(input.GetKey(Key::Right), want.right);
    EXPECT_EQ(input.GetKey(Key::Space), want.space);
    EXPECT_EQ(input.GetKeyDown(Key::Space), want.spaceDown);
    EXPECT_EQ(input.GetKeyUp(Key::Space), want.spaceUp);
    // The list holds this frame's clicks alone, in file order, and is empty again on frame 5.
    EXPECT_EQ(script.Clicks(), want.clicks);
  }
  // A frame skipped over is caught up, and its press still lasts one frame.
  input.BeginFrame();
  // The loop stopped at frame 5, so the press written for frame 9 is still waiting. It lands on
  // frame 10 and is released on 11, counted from when it was applied.
  script.Apply(10, input);
  EXPECT_TRUE(input.GetKeyDown(Key::LCtrl));
  input.BeginFrame();
  script.Apply(11, input);
  EXPECT_FALSE(input.GetKey(Key::LCtrl));
  EXPECT_TRUE(input.GetKeyUp(Key::LCtrl));
}

TEST(InputScript, ScriptAndKeyboardHoldIndependently) {
  ScriptedInput script = MustParse("0 down left\n2 up left\n");
  Input input;
  script.Apply(0, input);
  // Set between the script's down on frame 0 and its up on frame 2. With a single shared flag for
  // the key, the script's release would drop this hold as well.
  input.SetKey(Key::Left, true);  // someone else holds it too
  script.Apply(1, input);
  script.Apply(2, input);
  EXPECT_TRUE(input.GetKey(Key::Left)) << "the script lets go only of its own hold";
}
