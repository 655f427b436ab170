#pragma once
// Input read from a text file, for headless runs, replays and behaviour tests.
//
// One event a line:
//   FRAME down KEY      hold KEY from frame FRAME on
//   FRAME up KEY        release it
//   FRAME press KEY     hold it for exactly that frame (released at the next frame)
//   FRAME click NAME    tap the UI button whose object is named NAME (the rest of the line)
// FRAME is a whole number counted from 0; KEY is one of left right up down space lctrl rctrl p
// escape enter tab. '#' starts a comment (so it cannot appear in a NAME); blank lines are ignored.
// Events of one frame apply in file order; lines need not be sorted by frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Input.h"

namespace eng {

class ScriptedInput final {
 public:
  enum class Action { Down, Up, Press, Click };
  struct Event {
    long frame = 0;  ///< frame number, from 0
    Action action = Action::Down;
    Key key = Key::Count;  ///< unused for clicks
    std::string name;      ///< button object name, for clicks
    int line = 0;          ///< 1-based line of the script
  };

  /// Parses a script. On a bad line returns nullopt and sets error to "line N: what is wrong".
  static std::optional<ScriptedInput> Parse(std::string_view text, std::string& error);
  /// Reads and parses a file; errors start with the path ("path: line N: ...").
  static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);

  /// Applies the events of every frame up to this one not applied yet, releasing earlier presses
  /// first. Call once per frame, after Input::BeginFrame.
  void Apply(long frame, Input& input);
  /// Names of the buttons to tap, from the last Apply.
  const std::vector<std::string>& Clicks() const { return m_clicks; }
  /// Frame of the last event, or -1 for an empty script.
  long LastFrame() const { return m_events.empty() ? -1 : m_events.back().frame; }
  const std::vector<Event>& Events() const { return m_events; }

 private:
  std::vector<Event> m_events;  // sorted by frame, file order within a frame
  size_t m_next = 0;
  std::vector<std::pair<Key, long>> m_pressed;  // presses to release, with their frame
  std::vector<std::string> m_clicks;
};

}  // namespace eng
