// Loading the largest shipped other map: parse, build with warm pools, clear. Registered as
// BM_LoadLevel/otherN beside the classic levels' loads; N is whichever map is largest today.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Runner.h"
#include "bench/BenchGame.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/level/GameMap.h"

namespace lumbro {
namespace {

namespace fs = std::filesystem;

/// The shipped other map with the largest file: the most tiles and objects to build.
int LargestOtherMap() {
  int best = 0;
  uintmax_t bestSize = 0;
  for (int n = 1; n <= 80; ++n) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(AssetRoot()) / "OtherMaps" / ("level" + std::to_string(n) + ".json"), ec);
    if (!ec && size > bestSize) {
      best = n;
      bestSize = size;
    }
  }
  return best;
}

void BM_LoadOtherMap(benchmark::State& state, int level) {
  bench::Game game;
  const auto cold0 = std::chrono::steady_clock::now();
  if (const std::string error = game.PlayOther(level); !error.empty()) {  // the first build grows the pools
    state.SkipWithError(error.c_str());
    return;
  }
  const double coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold0).count();
  game.world.map->ResetMap();
  long objects = 0;
  for (auto _ : state) {
    game.PlayOther(level);
    objects = game.world.map->GameMapTransform->ChildCount();
    game.world.map->ResetMap();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["cold_build_ms"] = coldMs;
}

const bool kRegistered = [] {
  const int level = LargestOtherMap();
  if (level > 0)
    benchmark::RegisterBenchmark(("BM_LoadLevel/other" + std::to_string(level)).c_str(), BM_LoadOtherMap, level)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace lumbro
