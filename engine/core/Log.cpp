/*
 * Filters, escapes and delivers log lines. Write drops lines below the minimum level, escapes what
 * is not plain ASCII and passes the result to the sink, or to stderr when none is set. The sink
 * and the level are process-wide state; LogCapture swaps the sink for its lifetime and then puts
 * the old one back.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace eng {
namespace {
// A function-local static exists at its first use, even if another static initialiser logs.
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

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  // Highest digit first: 0x1b with 2 digits gives 1, then b.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

/// The length of the valid UTF-8 sequence at s[i] (2 to 4) and its code point; 0 if there is none.
size_t Utf8Sequence(std::string_view s, size_t i, unsigned& code) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t length = 0;
  unsigned min = 0;
  // 0xC0 and 0xC1 could only start overlong forms, so they are not accepted as leads.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds 6 bits: C2 9B gives (2 << 6) | 0x1B = 0x9B.
    code = (code << 6) | (c & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // min catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  return code < min || code > 0x10FFFF || surrogate ? 0 : length;
}
}  // namespace

std::string Log::Escape(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f)
        AppendHex(out, "\\x", c, 2);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    unsigned code = 0;
    const size_t length = Utf8Sequence(line, i, code);
    if (length == 0) {
      AppendHex(out, "\\x", c, 2);
      // Only one byte is skipped, so a valid character right after a bad byte is kept.
      ++i;
    } else if (code <= 0x9F) {  // C1 controls: some terminals take U+009B for an escape sequence
      AppendHex(out, "\\u", code, 4);
      i += length;
    } else {
      out.append(line.substr(i, length));
      i += length;
    }
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view line) {
  if (static_cast<int>(level) < static_cast<int>(MinLevel())) return;
  // Most lines are plain ASCII: those are written as they are, without a copy.
  std::string escaped;
  // Bytes from 0x80 up fail this test whether char is signed or not.
  const bool plain = std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  if (!plain) escaped = Escape(line);
  const std::string_view safe = plain ? line : std::string_view(escaped);
  if (auto& sink = CurrentSink()) {
    sink(level, safe);
    return;
  }
  // The view need not end in a null, so its length is passed.
  std::fprintf(stderr, "%s: %.*s\n", Prefix(level), static_cast<int>(safe.size()), safe.data());
}

void Log::WriteStderr(std::string_view line) {
  const std::string safe = Escape(line);
  std::fprintf(stderr, "%s\n", safe.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinLevel(LogLevel level) { MinLevel() = level; }

LogCapture::LogCapture() {
  // The sink keeps this, so the capture must stay at its address while alive.
  m_previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    m_lines.push_back({level, std::string(text)});
  });
}

// Nested captures must end in reverse order, or the sink of a dead one comes back.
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
