/*
 * Turns script text into a list of events sorted by frame, then plays that list into an Input.
 * Load reads the file and hands its text to Parse, which gives each line that is not blank to
 * ParseLine; the first bad line ends the parse, and its number goes into the error. Apply walks
 * the list with m_next, which only moves forward, so a script object plays once and needs rising
 * frame numbers. Clicks do not go to the Input but are collected for the caller.
 */
#include "engine/platform/ScriptedInput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

// Used only in error messages; a key added to kKeyNames has to be added here by hand.
constexpr std::string_view kKeyList = "left right up down space lctrl rctrl p escape enter tab";
constexpr size_t kMaxScriptBytes = 64u << 20;

struct KeyName {
  std::string_view name;
  Key key;
};
constexpr KeyName kKeyNames[] = {
    {"left", Key::Left},   {"right", Key::Right},   {"up", Key::Up},       {"down", Key::Down},
    {"space", Key::Space}, {"lctrl", Key::LCtrl},   {"rctrl", Key::RCtrl}, {"p", Key::P},
    {"escape", Key::Escape}, {"enter", Key::Enter}, {"tab", Key::Tab},
};

// The carriage return counts as blank so that files with Windows line ends parse alike. The line
// feed is not needed, as Parse has already split the text there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first word; s keeps the rest, leading blanks removed.
std::string_view NextWord(std::string_view& s) {
  size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  // For "12 down left" this returns "12" and leaves "down left" in s. At the end of the line it
  // returns an empty word, which callers take as a missing part.
  std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

// Printable form of a word for an error message (the script may be binary junk).
std::string Quote(std::string_view word) {
  std::string out = "'";
  for (char c : word.substr(0, 40)) {
    // Bytes from 0x80 up become '?' whether char is signed or not: they are either negative or
    // above 0x7f.
    if (c >= 0x20 && c < 0x7f)
      out += c;
    else
      out += '?';
  }
  if (word.size() > 40) out += "...";
  return out + "'";
}

// Parses one non-blank, comment-free line; returns an error text or an empty string.
std::string ParseLine(std::string_view line, ScriptedInput::Event& event) {
  const std::string_view frameWord = NextWord(line);
  long frame = 0;
  const auto [end, ec] = std::from_chars(frameWord.data(), frameWord.data() + frameWord.size(), frame);
  if (ec == std::errc::result_out_of_range) return "frame " + Quote(frameWord) + " is too large";
  // from_chars stops at the first character that does not fit, so "12x" gives 12 without an error
  // and only the end check rejects it. "-3" parses whole and fails on the sign.
  if (ec != std::errc() || end != frameWord.data() + frameWord.size() || frame < 0)
    return "the line must start with a frame number (a whole number from 0), not " + Quote(frameWord);
  event.frame = frame;

  const std::string_view action = NextWord(line);
  if (action.empty()) return "frame " + std::string(frameWord) + " has no action (down, up, press or click)";
  if (action == "click") {
    // What is left of the line is the name, inner blanks included: "5 click Play Again" taps "Play
    // Again".
    if (line.empty()) return "'click' needs the name of a button";
    event.action = ScriptedInput::Action::Click;
    event.name = std::string(line);
    return {};
  }
  if (action == "down")
    event.action = ScriptedInput::Action::Down;
  else if (action == "up")
    event.action = ScriptedInput::Action::Up;
  else if (action == "press")
    event.action = ScriptedInput::Action::Press;
  else
    return "unknown action " + Quote(action) + " (expected down, up, press or click)";

  const std::string_view keyWord = NextWord(line);
  if (keyWord.empty()) return "'" + std::string(action) + "' needs a key (" + std::string(kKeyList) + ")";
  const auto* found =
      std::find_if(std::begin(kKeyNames), std::end(kKeyNames), [&](const KeyName& k) { return k.name == keyWord; });
  if (found == std::end(kKeyNames))
    return "unknown key " + Quote(keyWord) + " (expected one of " + std::string(kKeyList) + ")";
  event.key = found->key;
  if (!line.empty()) return "unexpected " + Quote(line) + " after the key";
  return {};
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string& error) {
  ScriptedInput script;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // Cutting the comment before trimming also removes the blanks in front of the '#', and a line
    // holding only a comment becomes empty.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    Event event;
    event.line = lineNumber;
    if (std::string why = ParseLine(line, event); !why.empty()) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    }
    script.m_events.push_back(std::move(event));
  }
  // The sort must be stable: events of the same frame keep their file order, which decides whether
  // a "down" and an "up" of one key leave it held.
  std::stable_sort(script.m_events.begin(), script.m_events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return script;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
  // A folder opens as a stream that reads nothing, which would pass for an empty script.
  if (std::error_code ec; std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not an input script";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the input script (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  // The last read usually fails for want of a full buffer yet still delivers bytes. A file of
  // 70000 bytes gives 65536, then a failed read with gcount 4464.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
    // Checked after each block, so an oversized file is given up early instead of being read to
    // its end.
    if (text.size() > kMaxScriptBytes) {
      error = path + ": the input script is larger than 64 MB";
      return std::nullopt;
    }
  }
  auto script = Parse(text, error);
  if (!script) error = path + ": " + error;
  return script;
}

void ScriptedInput::Apply(long frame, Input& input) {
  m_clicks.clear();
  // Old presses are released before new events apply, so a key pressed in frames 5 and 6 ends
  // frame 6 held. In the other order the release would undo the new press.
  std::erase_if(m_pressed, [&](const std::pair<Key, long>& p) {
    if (p.second >= frame) return false;
    input.SetKey(p.first, false, Input::kScriptSource);
    return true;
  });
  // Takes in events of skipped frames too. A press of frame 5 first reached by Apply(8) is held
  // then and released by Apply(9), since 5 is below 9.
  for (; m_next < m_events.size() && m_events[m_next].frame <= frame; ++m_next) {
    const Event& e = m_events[m_next];
    switch (e.action) {
      case Action::Down: input.SetKey(e.key, true, Input::kScriptSource); break;
      case Action::Up: input.SetKey(e.key, false, Input::kScriptSource); break;
      case Action::Press:
        input.SetKey(e.key, true, Input::kScriptSource);
        m_pressed.emplace_back(e.key, e.frame);
        break;
      case Action::Click: m_clicks.push_back(e.name); break;
    }
  }
}

}  // namespace eng
