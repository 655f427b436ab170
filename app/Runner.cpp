#include "app/Runner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/Overview.h"
#include "app/StartupTimes.h"
#include "app/StateDump.h"
#include "app/Watch.h"
#ifdef __EMSCRIPTEN__
#include "app/Browser.h"
#endif
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/Input.h"
#include "engine/platform/LeakChecks.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/level/GameMap.h"
#include "game/ui/PageManager.h"
#include "game/ui/SoundController.h"

namespace lumbro {
namespace {

// Everything the process sets up around the scene, torn down in reverse.
struct Platform {
  SDL_Window* window = nullptr;
  std::unique_ptr<eng::Graphics> graphics;
  std::optional<eng::AudioDevice> audio;  // silent when there is no sound device
  // Goes last, after the scene and the preferences: whatever must be kept is on disk by now.
  ~Platform() {
    StartupTime("exit");
    // The mixer takes its time to close (SDL drains the output first): the process does not
    // wait for it, and ends while it drains.
    if (audio) audio->CloseInBackground();
    graphics.reset();
    if (window) SDL_DestroyWindow(window);
    audio.reset();
    StartupTime("window-closed");
    if (eng::AudioDevice::ClosingInBackground())
      SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~static_cast<Uint32>(SDL_INIT_AUDIO));  // SDL_Quit would close it again
    else
      SDL_Quit();
    StartupTime("sdl-quit");
  }
};

LevelChoice ChoiceOf(const Options& o) {
  const GameMode mode = o.mode == "troll" ? kModeTroll : o.mode == "other" ? kModeOther : kModeClassic;
  return {mode, o.world, o.level, o.mapPath};
}

void Draw(eng::Graphics& g, eng::Scene& scene, GameWorld& w) {
  g.Clear(w.camera->backgroundColor);
  if (auto* rs = scene.GetSystem<eng::RenderSystem>()) rs->Draw(g, *w.camera);
  if (w.pages) w.pages->Draw(g);
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

/// Whether a window could be shown: a desktop session (X11 or Wayland) or a video driver the
/// user chose (SDL_VIDEODRIVER, the tests' dummy and offscreen drivers too).
bool HasDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
#else
  return true;  // the other platforms always have their screen
#endif
}

/// When the desktop named cannot be reached, SDL falls back on a driver that shows nothing, and
/// the game would run where nobody sees it; unless that driver is the one the user asked for.
bool ShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || IsSet("SDL_VIDEODRIVER")) return false;
  const std::string_view name = driver;
  return name == "offscreen" || name == "dummy";
}

}  // namespace

std::string AssetRoot() {
  if (const char* env = std::getenv("LUMBRO_ASSETS"); env && *env) return env;
  return LUMBRO_ASSET_DIR;
}

int RunGame(const Options& o) {
  if (o.startupTimes) EnableStartupTimes();
  StartupTime("main");
  std::optional<eng::ScriptedInput> script;
  if (!o.inputFile.empty()) {
    std::string error;
    script = eng::ScriptedInput::Load(o.inputFile, error);
    if (!script) {
      eng::Log::WriteStderr("lumbro: " + error);
      return 2;
    }
  }
  const bool headless = o.headless || o.dumpLevel || !o.overview.empty();
  if (!headless && !HasDisplay()) {
    eng::Log::WriteStderr("lumbro: no display: set DISPLAY or run with --headless");
    return 1;
  }
  // A window brings in the desktop's libraries, whose lifetime allocations are not our leaks.
  std::optional<eng::IgnoreSystemLeaks> systemLibraries;
  if (!headless) systemLibraries.emplace();
  Platform platform;
  auto cannotStart = [] {
    eng::Log::WriteStderr(std::string("lumbro: cannot start SDL: ") + SDL_GetError());
    return 1;
  };
  if (SDL_Init(SDL_INIT_EVENTS) != 0) return cannotStart();
  // The sound device opens before SDL reaches the desktop, so the sounds decode on their own
  // thread from the start, while SDL connects, the window opens and the title page is made.
  if (!headless) platform.audio.emplace();
  eng::AssetStore assets(AssetRoot());
  eng::AssetStore::SetInstance(&assets);
  if (platform.audio) eng::AudioClip::DecodeAhead(lumbro::SoundFiles(assets));
  if (!headless && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) return cannotStart();
  if (!headless && ShowsNothing()) {
    const char* display = std::getenv("DISPLAY");
    eng::Log::WriteStderr(std::string("lumbro: no display: cannot reach the desktop") +
                          (display && *display ? std::string(" at DISPLAY ") + display : std::string()) +
                          "; set DISPLAY or run with --headless");
    return 1;
  }
  eng::Preferences prefs(o.userDir.empty() ? eng::Preferences::DefaultFolder() : o.userDir);
  eng::Preferences::SetInstance(&prefs);
  eng::Input input;
  eng::Input::SetInstance(&input);
  // A scripted or headless run never opens a browser, even under a virtual display.
  if (headless || script)
    eng::SetUrlOpener([](std::string_view url) {
      eng::Log::Info("would open " + std::string(url));
      return false;
    });

  eng::Scene scene;
  scene.random().Seed(o.seed);
  GameSceneSettings settings;
  // A level named on the command line starts at once; otherwise the title page greets the player.
  const bool direct = o.StartsLevel() || o.dumpLevel;
  settings.startPage = direct ? "GamePage" : "HomePage";
  GameWorld w;
  int width = o.width, height = o.height;
  int builtWidth = 0, builtHeight = 0;  // the screen the scene was built for
  auto build = [&](int forWidth, int forHeight) {
    builtWidth = forWidth;
    builtHeight = forHeight;
    settings.aspect = static_cast<float>(forWidth) / static_cast<float>(forHeight);
    w = BuildGameScene(scene, &assets, settings);
  };
  if (headless) {
    platform.graphics = eng::Graphics::Offscreen(width, height);
  } else {
#ifdef __EMSCRIPTEN__
    // The page's canvas fills the browser's window.
    width = EM_ASM_INT(return window.innerWidth;);
    height = EM_ASM_INT(return window.innerHeight;);
    // Full screen is the page's, which waits for the player's first tap or key.
    if (o.fullscreen) SetPageFullScreen(true);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (o.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
#endif
    platform.window = SDL_CreateWindow("Lumbro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!platform.window) {
      eng::Log::WriteStderr(std::string("lumbro: cannot open a window: ") + SDL_GetError());
      return 1;
    }
    StartupTime("window");
#ifdef __EMSCRIPTEN__
    platform.graphics = eng::Graphics::ForWindow(platform.window);
#else
    // Making the renderer (loading and starting the GL driver) is the longest step of the start,
    // and the scene needs none of it: the scene is built meanwhile on a thread of its own, for
    // the window's size in pixels, which is what the renderer draws. Nothing else touches the
    // scene, the asset store or the fonts until the thread is joined.
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSizeInPixels(platform.window, &pixelWidth, &pixelHeight);
    if (pixelWidth <= 0 || pixelHeight <= 0) pixelWidth = width, pixelHeight = height;
    std::exception_ptr failure;
    std::thread builder([&] {
      try {
        build(pixelWidth, pixelHeight);
      } catch (...) {
        failure = std::current_exception();
      }
      SDL_TLSCleanup();  // SDL keeps an error text per thread; one it did not start frees its own
    });
    platform.graphics = eng::Graphics::ForWindow(platform.window);
    StartupTime("renderer");
    builder.join();
    if (failure) std::rethrow_exception(failure);
#endif
  }
  if (!platform.graphics) {
    eng::Log::WriteStderr(std::string("lumbro: cannot create a renderer: ") + SDL_GetError());
    return 1;
  }
  width = platform.graphics->Width();
  height = platform.graphics->Height();
  input.SetWindowSize(width, height);

  if (builtWidth == 0) build(width, height);
  StartupTime("scene");
  scene.FlushStarts();
  if (direct) StartLevel(w, ChoiceOf(o));
  const bool loadFailed = !w.map->LastLoadError.empty();
  if (loadFailed && headless) return 3;
  if (!o.overview.empty()) {
    std::string error;
    if (SaveOverview(scene, w, o.overview, o.overviewHeight > 0 ? o.overviewHeight : height, error)) return 0;
    eng::Log::WriteStderr("lumbro: " + error);
    return 1;
  }

  // Built for another size than the renderer's (a display that scales the window), the scene
  // takes the renderer's at its first frame, as it does whenever the window changes size.
  FrameStep step(scene, w, input, builtWidth, builtHeight);
  std::optional<MapWatch> watch;
  if (o.watch) watch.emplace(ChoiceOf(o));
  std::string line;
  auto last = std::chrono::steady_clock::now();
  bool running = true, focused = true;
#ifndef __EMSCRIPTEN__
  bool fullscreen = o.fullscreen;  // the page asks the browser instead
#endif
  long frame = 0;
  FrameResult result;  // of the last frame run
  const long frameLimit = o.frames >= 0 ? o.frames : (o.dumpLevel ? 0 : -1);  // -1: until closed
  // One frame: events, the frame step, drawing. False once the game is done.
  auto runFrame = [&]() -> bool {
    input.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focused = false;
          if (w.pages) w.pages->OnApplicationPause();
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
      }
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && platform.window && !event.key.repeat) {
#ifdef __EMSCRIPTEN__
        SetPageFullScreen(!PageFullScreen());  // the player may have left it with the browser's own key
#else
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(platform.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
      }
      input.HandleEvent(event);
    }
    FrameInput in;
    in.width = platform.graphics->Width();
    in.height = platform.graphics->Height();
    in.script = script ? &*script : nullptr;
    in.frame = frame;
    if (!headless && !script) {  // a scripted run keeps the fixed frame time in a window too: replays stay exact
      const auto now = std::chrono::steady_clock::now();
      // A window in the background holds the game.
      in.dt = focused ? std::chrono::duration<float>(now - last).count() : 0;
      last = now;
    }
    if (watch) watch->Poll(w, frame);
    result = step.Run(in);
    for (const ClickFailure& failure : result.clickFailures)
      eng::Log::WriteStderr("lumbro: frame " + std::to_string(frame) + ": cannot click " + failure.name + ": " +
                            failure.why);
    if (result.quit) running = false;

    if (!headless) {
      Draw(*platform.graphics, scene, w);
      platform.graphics->Present();
      if (frame == 0) StartupTime("first-frame");
    }
    if (o.trace) {
      line.clear();
      AppendStateLine(line, w, frame, result);
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
    ++frame;
    return running && (frameLimit < 0 || frame < frameLimit);
  };
#ifdef __EMSCRIPTEN__
  if (!headless) {
    WatchFromPage(w, frame, result);
    RunInBrowser(runFrame);  // does not return: the browser calls the frame from now on
  }
#endif
  while ((frameLimit < 0 || frame < frameLimit) && runFrame()) {
  }
  if (o.dumpState) {
    line.clear();
    AppendStateLine(line, w, frame > 0 ? frame - 1 : 0, result);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (o.listUi) {
    line.clear();
    AppendUiLine(line, w);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (o.dumpLevel) {
    line.clear();
    AppendLevelLines(line, w);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (!o.screenshot.empty()) {
    Draw(*platform.graphics, scene, w);  // a presented back buffer is undefined: draw again
    if (!platform.graphics->SaveScreenshot(o.screenshot)) return 1;
  }
  std::fflush(stdout);
  return loadFailed && o.dumpLevel ? 3 : 0;
}

}  // namespace lumbro
