#pragma once
// The game in a web page: the browser owns the frame loop, and the page can read the game's
// state line and frame times (the browser tests do). Only the web build compiles this.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace lumbro {

struct FrameResult;
struct GameWorld;

/// Lets the page read the state line of the frame last run (lumbro_state()) and the frame
/// times so far (lumbro_frame_times()). All three must outlive the page.
void WatchFromPage(const GameWorld& world, const long& frame, const FrameResult& result);
/// Counts the time one frame took.
void NoteFrameTime(double ms);
/// The browser's full-screen mode over the game's part of the page. Asked for outside the
/// player's tap or key (which browsers refuse), it starts at the next one.
void SetPageFullScreen(bool on);
bool PageFullScreen();

/// Hands `frame` (a callable returning false once the game is done) to the browser, which calls
/// it once a display frame. Does not return: the caller's locals stay where they are, for the
/// frame to use.
template <class Frame>
[[noreturn]] void RunInBrowser(Frame& frame) {
  EM_ASM(if (Module.onGameRunning) Module.onGameRunning(););
  emscripten_set_main_loop_arg(
      [](void* arg) {
        const double start = emscripten_get_now();
        const bool goOn = (*static_cast<Frame*>(arg))();
        NoteFrameTime(emscripten_get_now() - start);
        if (!goOn) {
          emscripten_cancel_main_loop();
          EM_ASM(if (Module.onGameEnded) Module.onGameEnded(););
        }
      },
      &frame, 0, 1);
  __builtin_unreachable();
}

}  // namespace lumbro
#endif
