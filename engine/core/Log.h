#pragma once
// Plain log lines at three levels. Tests can capture them with a sink.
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
