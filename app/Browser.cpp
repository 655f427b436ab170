#ifdef __EMSCRIPTEN__
#include "app/Browser.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/StateDump.h"
#include "game/core/FrameStep.h"

namespace lumbro {
namespace {

struct Watched {
  const GameWorld* world = nullptr;
  const long* frame = nullptr;
  const FrameResult* result = nullptr;
};
Watched g_watched;
std::string g_line;
double g_sum = 0, g_max = 0;
long g_count = 0;

}  // namespace

void WatchFromPage(const GameWorld& world, const long& frame, const FrameResult& result) {
  g_watched = {&world, &frame, &result};
}

void NoteFrameTime(double ms) {
  g_sum += ms;
  g_max = std::max(g_max, ms);
  ++g_count;
}

}  // namespace lumbro

extern "C" {

/// The state line (JSON) of the frame last run; empty before the first.
EMSCRIPTEN_KEEPALIVE const char* lumbro_state() {
  using namespace lumbro;
  g_line.clear();
  if (g_watched.world && *g_watched.frame > 0) AppendStateLine(g_line, *g_watched.world, *g_watched.frame - 1, *g_watched.result);
  return g_line.c_str();
}

/// "count mean max" of the frame times in milliseconds since the last reset; `reset` starts over.
EMSCRIPTEN_KEEPALIVE const char* lumbro_frame_times(int reset) {
  using namespace lumbro;
  char text[96];
  std::snprintf(text, sizeof text, "%ld %.3f %.3f", g_count, g_count ? g_sum / static_cast<double>(g_count) : 0.0, g_max);
  g_line = text;
  if (reset) g_sum = g_max = 0, g_count = 0;
  return g_line.c_str();
}

}  // extern "C"
#endif
