// What a drawn frame costs against the cheapest thing a frame could be: one alpha-blended copy of
// a texture as big as the screen, measured in the same run, in turns with the frame, so the ratio
// holds however busy the machine is. The software renderer (headless runs, the fallback) draws
// offscreen; the window's renderer is SDL's automatic choice (a GPU where there is one; Mesa's
// software GL under Xvfb), and needs a display: without one that case reports an error.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "bench/BenchGame.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/ui/PageManager.h"

namespace lumbro {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Level 1-1 in play a second after its start, with preferences in a private temporary folder.
struct DrawGame : bench::Game {
  DrawGame() {
    Play(AssetRoot() + "/Maps/level1_1.json");
    for (int i = 0; i < 60; ++i) step->Run();
  }
  void Draw(eng::Graphics& g) {
    g.Clear(world.camera->backgroundColor);
    if (auto* rs = scene->GetSystem<eng::RenderSystem>()) rs->Draw(g, *world.camera);
    if (world.pages) world.pages->Draw(g);
  }
};

// A full-screen picture whose every pixel is partly transparent, so every pixel blends.
std::unique_ptr<eng::Texture> HalfClearPicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kWidth; ++x)
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y), 90,
                           static_cast<Uint8>(64 + (x + y) % 128));
  }
  return std::make_unique<eng::Texture>(s, "half-clear");
}

// Where the window's renderer queues its work, reading one pixel back waits until it is done.
void Finish(eng::Graphics& g, bool window) {
  if (!window) return;
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(g.Native(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_DrawFrame(benchmark::State& state, bool window) {
  SDL_Window* win = nullptr;
  if (window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no video device: run under a display (xvfb-run) for the window's renderer");
      return;
    }
    win = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  }
  {
    std::unique_ptr<eng::Graphics> g =
        window ? eng::Graphics::ForWindow(win) : eng::Graphics::Offscreen(kWidth, kHeight);
    if (!g) {
      state.SkipWithError("no renderer");
    } else {
      DrawGame game;
      auto picture = HalfClearPicture();
      std::vector<double> frames, copies;
      using Clock = std::chrono::steady_clock;
      for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Draw(*g);
        Finish(*g, window);
        const auto t1 = Clock::now();
        g->DrawTexture(*picture, {0, 0, kWidth, kHeight}, {0, 0}, {kWidth, kHeight});
        Finish(*g, window);
        const auto t2 = Clock::now();
        frames.push_back(std::chrono::duration<double>(t1 - t0).count());
        copies.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(frames.back());
      }
      if (!frames.empty()) {
        state.counters["full_screen_copy_ms"] = Median(copies) * 1e3;
        state.counters["frame_vs_copy"] = Median(frames) / Median(copies);
      }
      if (auto* rs = game.scene->GetSystem<eng::RenderSystem>())
        state.counters["drawn"] = static_cast<double>(rs->LastDrawCount());
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(g->Native(), &info);
      state.SetLabel(info.name ? info.name : "?");
    }
  }
  if (win) SDL_DestroyWindow(win);
}
BENCHMARK_CAPTURE(BM_DrawFrame, software, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawFrame, window, true)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumbro
