// Level builds cold and warm, and frames on long maps against the same frames on world 1-1,
// each measured beside its reference in one run, so the counters carry the ratios.
#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "app/Runner.h"
#include "bench/BenchGame.h"
#include "bench/BenchMaps.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/render/SpriteAnimation.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"

namespace lumbro {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string BuildMapFile(const std::string& name) {
  if (name == "generated_500x80") {
    static const std::string path = bench::WritePrivate("generated_500x80.json", bench::GeneratedMap(500, 80));
    return path;
  }
  if (name == "bench_1200x200") {
    static const std::string path = bench::ToolsBenchMap(LUMBRO_SOURCE_DIR, 1200, 200);
    return path;
  }
  if (name == "bench_150x200") {  // the same generator and density, an eighth of the length
    static const std::string path = bench::ToolsBenchMap(LUMBRO_SOURCE_DIR, 150, 200);
    return path;
  }
  if (name == "dense_1000x200") {
    static const std::string path = bench::WritePrivate("dense_1000x200.json", bench::DenseWalkerMap(1000, 200));
    return path;
  }
  if (name == "level1_1x8") {
    static const std::string path =
        bench::WritePrivate("level1_1x8.json", bench::RepeatedMap(AssetRoot() + "/Maps/level1_1.json", 8));
    return path;
  }
  return AssetRoot() + "/Maps/" + name + ".json";
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Each iteration: a fresh scene with empty pools builds the map (the timed cold build), then
// clears it and builds it again from the warm pools (the reference).
void BM_BuildColdWarm(benchmark::State& state, const std::string& name) {
  const std::string file = BuildMapFile(name);
  if (file.empty()) {
    state.SkipWithError("the map generator did not run");
    return;
  }
  double cold = 0, warm = 0;
  long objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::Game game;
      state.ResumeTiming();
      const auto t0 = Clock::now();
      game.Play(file);
      cold += Seconds(t0);
      state.PauseTiming();
      objects = game.world.map->GameMapTransform->ChildCount();
      game.world.map->ResetMap();
      const auto t1 = Clock::now();
      game.Play(file);
      warm += Seconds(t1);
      game.world.map->ResetMap();
    }
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["cold_ms"] = cold / n * 1e3;
  state.counters["warm_ms"] = warm / n * 1e3;
  state.counters["cold_x_warm"] = warm > 0 ? cold / warm : 0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(BM_BuildColdWarm, level1_1, std::string("level1_1"))->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_BuildColdWarm, generated_500x80, std::string("generated_500x80"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_BuildColdWarm, bench_1200x200, std::string("bench_1200x200"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_BuildColdWarm, dense_1000x200, std::string("dense_1000x200"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Frames of play, the hero running right (or standing at the start), protected so the walkers
// around him cannot end the run. Each block starts the level afresh and plays into it first.
constexpr int kWarmFrames = 180;
constexpr int kTimedFrames = 600;
constexpr int kBlocks = 8;  // of each map per run

double FrameBlock(bench::Game& game, const std::string& file, bool running) {
  game.Play(file);
  game.world.hero->SetProteced(true);
  auto frame = [&] {
    game.input.BeginFrame();
    game.input.SetKey(eng::Key::Right, running);
    game.step->Run();
  };
  for (int i = 0; i < kWarmFrames; ++i) frame();
  const auto t0 = Clock::now();
  for (int i = 0; i < kTimedFrames; ++i) frame();
  return Seconds(t0);
}

// Blocks on the map and on world 1-1 taken in turns, so both see the same machine.
void BM_FrameAgainst1_1(benchmark::State& state, const std::string& name, bool running) {
  bench::Game game;
  const std::string file = BuildMapFile(name), reference = BuildMapFile("level1_1");
  if (file.empty()) {
    state.SkipWithError("the map generator did not run");
    return;
  }
  FrameBlock(game, file, running);  // the first build grows the pools
  double subject = 0, base = 0;
  for (auto _ : state) {
    base += FrameBlock(game, reference, running);
    const double s = FrameBlock(game, file, running);
    subject += s;
    state.SetIterationTime(s / kTimedFrames);  // the time shown is one frame's
  }
  const double frames = static_cast<double>(state.iterations()) * kTimedFrames;
  state.counters["frame_us"] = subject / frames * 1e6;
  state.counters["level1_1_us"] = base / frames * 1e6;
  state.counters["x_level1_1"] = base > 0 ? subject / base : 0;
  state.counters["objects"] = static_cast<double>(game.world.map->GameMapTransform->ChildCount());
  // What Box2D still walks each step at the end of the last block, and what rests outside it.
  auto& world = eng::PhysicsWorld::Of(*game.scene);
  state.counters["bodies"] = static_cast<double>(world.Box2D().GetBodyCount());
  int awake = 0;  // of them, what Box2D solves: the monsters the zone woke, the hero, the zone
  for (const b2Body* b = world.Box2D().GetBodyList(); b; b = b->GetNext())
    awake += b->GetType() != b2_staticBody && b->IsAwake();
  state.counters["awake"] = awake;
  state.counters["contacts"] = static_cast<double>(world.Box2D().GetContactCount());
  state.counters["parked"] = static_cast<double>(world.ParkedCount());
  state.counters["resting_anims"] = static_cast<double>(eng::SpriteAnimation::RestingCount(*game.scene));
}
BENCHMARK_CAPTURE(BM_FrameAgainst1_1, level1_1x8_running, std::string("level1_1x8"), true)
    ->UseManualTime()
    ->Iterations(kBlocks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAgainst1_1, level1_1x8_standing, std::string("level1_1x8"), false)
    ->UseManualTime()
    ->Iterations(kBlocks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAgainst1_1, bench_150x200_standing, std::string("bench_150x200"), false)
    ->UseManualTime()
    ->Iterations(kBlocks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameAgainst1_1, bench_1200x200_standing, std::string("bench_1200x200"), false)
    ->UseManualTime()
    ->Iterations(kBlocks)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumbro
