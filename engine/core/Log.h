#pragma once
// Plain log lines at three levels. Tests can capture them with a sink. Every line is escaped
// before it reaches the sink or the terminal: names from data (maps, pipe targets, scripts, the
// command line) cannot cut a line, start a new one or send the terminal escape sequences.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log final {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);
  /// Replaces the sink (stderr by default); returns the previous one. Pass nullptr to restore stderr.
  static Sink SetSink(Sink sink);
  /// Lines below this level are dropped (default Info).
  static void SetMinLevel(LogLevel level);
  /// The line made safe to print: control characters (C0, DEL, and C1 written in UTF-8) become
  /// \xNN or \u00NN, and so does each byte that is not part of valid UTF-8; the rest is kept.
  static std::string Escape(std::string_view line);
  /// One escaped line straight to stderr, past the sink and the level: the app's own messages.
  static void WriteStderr(std::string_view line);
};

/// Captures log lines while alive (for tests).
class LogCapture final {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return m_lines; }
  bool Contains(std::string_view text) const;
  int Count(LogLevel level) const;

 private:
  std::vector<Line> m_lines;
  Log::Sink m_previous;
};

}  // namespace eng
