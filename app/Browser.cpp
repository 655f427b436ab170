#ifdef __EMSCRIPTEN__
#include "app/Browser.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/ui/PageManager.h"

// The page's full-screen switch (web/index.html).
EM_JS(void, lumbro_set_full_screen, (int on), {
  if (Module.setFullScreen) Module.setFullScreen(on !== 0);
});
EM_JS(int, lumbro_is_full_screen, (), { return Module.isFullScreen && Module.isFullScreen() ? 1 : 0; });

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

void SetPageFullScreen(bool on) { lumbro_set_full_screen(on ? 1 : 0); }

bool PageFullScreen() { return lumbro_is_full_screen() != 0; }

}  // namespace lumbro

extern "C" {

/// The state line (JSON) of the frame last run; empty before the first.
EMSCRIPTEN_KEEPALIVE const char* lumbro_state() {
  using namespace lumbro;
  g_line.clear();
  if (g_watched.world && *g_watched.frame > 0) AppendStateLine(g_line, *g_watched.world, *g_watched.frame - 1, *g_watched.result);
  return g_line.c_str();
}

/// What a tap can press right now, as --list-ui prints it, each name with its rectangle in the
/// canvas's pixels (y down) and the canvas's size: {"page":"HomePage","width":960,"height":540,
/// "ui":[{"name":"ButtonPlay","x":..,"y":..,"w":..,"h":..},...]}.
EMSCRIPTEN_KEEPALIVE const char* lumbro_ui() {
  using namespace lumbro;
  g_line = "{\"page\":";
  PageManager* pages = g_watched.world ? g_watched.world->pages : nullptr;
  AppendJsonString(g_line, pages ? pages->CurrentName() : std::string_view());
  eng::Canvas* canvas = pages ? pages->canvas : nullptr;
  char text[128];
  std::snprintf(text, sizeof text, ",\"width\":%d,\"height\":%d,\"ui\":[", canvas ? canvas->WindowWidth() : 0,
                canvas ? canvas->WindowHeight() : 0);
  g_line += text;
  std::vector<std::string_view> names;
  if (canvas) pages->ClickableNames(names);
  bool first = true;
  for (std::string_view name : names) {
    const eng::UIButton* button = canvas->FindButton(name);
    if (!button) continue;
    const eng::RectF r = canvas->ScreenRectOf(button->gameObject());
    g_line += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    AppendJsonString(g_line, name);
    std::snprintf(text, sizeof text, ",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}", static_cast<double>(r.x),
                  static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h));
    g_line += text;
  }
  g_line += "]}";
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
