// Cutting large ground polygons into Box2D's pieces, at the sizes a map may hold (the loaders
// refuse a polygon of more than LevelLoader::kMaxPolygonPoints). The cost should grow about
// linearly with the point count for outlines of tiles, and stay well inside a frame at the cap.
#include <benchmark/benchmark.h>
#include <box2d/b2_settings.h>

#include <cmath>
#include <vector>

#include "engine/physics/PolygonPieces.h"

namespace {

using eng::Vec2;

// Stairs of tiles up and down again over a floor: an outline a designer might trace.
std::vector<Vec2> Stairs(int points) {
  const int steps = points / 4;
  const float t = 0.56f;
  std::vector<Vec2> p{{0, 0}};
  for (int i = 0; i < steps; ++i) p.push_back({i * t, (i + 1) * t}), p.push_back({(i + 1) * t, (i + 1) * t});
  for (int i = steps; i > 0; --i)
    p.push_back({(2 * steps - i) * t, (i - 1) * t}), p.push_back({(2 * steps - i + 1) * t, (i - 1) * t});
  return p;
}

// A saw-tooth top over a flat bottom: every valley a reflex corner.
std::vector<Vec2> Comb(int points) {
  const int teeth = points / 2;
  std::vector<Vec2> p{{teeth * 0.32f, -0.32f}, {teeth * 0.32f, 0}};
  for (int i = teeth; i-- > 0;) p.push_back({(i + 0.5f) * 0.32f, i % 3 ? 0.32f : 0.08f}), p.push_back({i * 0.32f, 0});
  p.push_back({0, -0.32f});
  return p;
}

template <class Shape>
void BM_DecomposePolygon(benchmark::State& state, Shape shape) {
  const std::vector<Vec2> points = shape(static_cast<int>(state.range(0)));
  std::vector<Vec2> piecePoints;
  std::vector<int> pieceSizes;
  for (auto _ : state) {
    eng::DecomposePolygon(points, b2_maxPolygonVertices, piecePoints, pieceSizes);
    benchmark::DoNotOptimize(pieceSizes.data());
  }
  state.counters["pieces"] = static_cast<double>(pieceSizes.size());
  state.SetComplexityN(static_cast<int64_t>(points.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_DecomposePolygon, stairs, Stairs)
    ->RangeMultiplier(2)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecomposePolygon, comb, Comb)
    ->RangeMultiplier(2)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
