#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
LogLevel& MinLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  if (static_cast<int>(level) < static_cast<int>(MinLevel())) return;
  if (auto& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s: %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinLevel(LogLevel level) { MinLevel() = level; }

LogCapture::LogCapture() {
  m_previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    m_lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(m_previous)); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : m_lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& line : m_lines) n += line.level == level;
  return n;
}

}  // namespace eng
