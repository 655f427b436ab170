/*
 * Scans text for runs of digits and hands each to a callback; both public methods share that scan,
 * one converting the runs and the other copying them, so they agree on where a number starts and
 * ends.
 */
#include "game/misc/Exten.h"

#include <charconv>

#include "engine/core/Log.h"

namespace lumbro {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// fn gets a view into s and returns false to stop the scan. In "level12_3" the first run spans 5
// to 7 and the search goes on from 7. A minus sign is no digit, so "a-5" yields 5.
template <class Fn>
void ForEachRun(std::string_view s, Fn&& fn) {
  size_t i = 0;
  while (i < s.size()) {
    if (!IsDigit(s[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < s.size() && IsDigit(s[end])) ++end;
    if (!fn(s.substr(i, end - i))) return;
    i = end;
  }
}

}  // namespace

std::optional<std::vector<int>> Exten::GetNumberOfString(std::string_view s) {
  std::vector<int> numbers;
  bool ok = true;
  ForEachRun(s, [&](std::string_view run) {
    int value = 0;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
    if (ec != std::errc() || end != run.data() + run.size()) {
      eng::Log::Error("GetNumberOfString: the number " + std::string(run) + " in \"" + std::string(s) +
                      "\" does not fit in a 32-bit int");
      ok = false;
      return false;
    }
    numbers.push_back(value);
    return true;
  });
  if (!ok) return std::nullopt;
  return numbers;
}

std::vector<std::string> Exten::GetStringNumberOfString(std::string_view s) {
  std::vector<std::string> runs;
  ForEachRun(s, [&](std::string_view run) {
    runs.emplace_back(run);
    return true;
  });
  return runs;
}

}  // namespace lumbro
