// Level build and frame costs (drawing: DrawBench.cpp). Run with ./scripts/bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "app/Runner.h"
#include "bench/BenchGame.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/enemies/BossScripts.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/platforms/platform_horizontal.h"
#include "game/platforms/platform_zigzag.h"

// Every allocation of the process is counted, so a frame can show it allocates nothing.
// GCC 12 takes free() in a replaced operator delete for a mismatch with new; it is the pair by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return ::operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace lumbro {
namespace {

using bench::Game;
using bench::GeneratedMap;

// A long run of ground under a row of boxes the hero bumps as he runs and hops: coin boxes,
// mushroom boxes and bricks, with coins to collect between them.
std::string BoxesMap(int w) {
  const int h = 15;
  std::string map, item, objects;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
      }
      map += r >= 13 ? (r == 13 ? "1" : "2") : "0";
      const char* n = "0";
      if (r == 12 && c == 3)
        n = "45";
      else if (r == 9 && c > 8 && c % 3 == 0)
        n = (c % 9 == 0) ? "38" : ((c % 9 == 3) ? "5" : "7");
      else if (r == 11 && c > 8 && c % 3 == 1)
        n = "26";
      item += n;
    }
  objects = "{\"id\":1,\"x\":0,\"y\":728,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string(w * 56) +
            ",\"y\":0},{\"x\":" + std::to_string(w * 56) + ",\"y\":112},{\"x\":0,\"y\":112}]}";
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

// A crowd: 40 walkers of every kind awake in an arena, the scripted boss among them, and
// high above, on a floor it cannot hop up to, the hero throwing fire balls down a lane
// towards a wall.
std::string CrowdMap() {
  const int w = 60, h = 18;
  const int kinds[] = {19, 27, 28, 20};
  std::string map, item, monster, objects;
  int placed = 0;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
        monster += ',';
      }
      const bool ground = r >= 16 || r == 4 || (c == 48 && r >= 1 && r < 4);
      map += ground ? "1" : "0";
      const char* n = "0";
      if (r == 3 && c == 2)
        n = "45";
      else if (r >= 13 && r <= 15 && (c == 2 || c == 40))
        n = "41";  // the arena's limits, taller than a hop
      item += n;
      std::string m = "0";
      if (r >= 13 && r <= 15 && c >= 5 && c <= 31 && c % 2 == 1 && placed < 40) {
        m = std::to_string(kinds[placed % 4]);
        ++placed;
      } else if (r == 15 && c == 8) {
        m = "57";
      }
      monster += m;
    }
  auto box = [&](int id, int c, int r, int cw, int rh) {
    if (!objects.empty()) objects += ',';
    objects += "{\"id\":" + std::to_string(id) + ",\"x\":" + std::to_string(c * 56) +
               ",\"y\":" + std::to_string(r * 56) +
               ",\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string(cw * 56) +
               ",\"y\":0},{\"x\":" + std::to_string(cw * 56) + ",\"y\":" + std::to_string(rh * 56) +
               "},{\"x\":0,\"y\":" + std::to_string(rh * 56) + "}]}";
  };
  box(1, 0, 16, w, 2);
  box(2, 0, 4, w, 1);
  box(3, 48, 1, 1, 3);
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Monster\",\"type\":\"tilelayer\",\"data\":[" + monster + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

// Bare ground, the hero's start at the fourth column.
std::string FlatMap(int w) {
  const int h = 15;
  std::string map, item;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
      }
      map += r >= 13 ? (r == 13 ? "1" : "2") : "0";
      item += r == 12 && c == 3 ? "45" : "0";
    }
  const std::string floor =
      "{\"id\":1,\"x\":0,\"y\":728,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string(w * 56) +
      ",\"y\":0},{\"x\":" + std::to_string(w * 56) + ",\"y\":112},{\"x\":0,\"y\":112}]}";
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + floor + "]}]}";
}

// The other maps' moving parts all in one view: the hero stands on a stack of crumbling blocks
// (fourteen rows of twelve) and sinks a row every 0.9 s; 48 platforms of the four moving kinds swing,
// rise and zigzag beside him, and 24 saws spin over his head.
void PlacePlatformField(Game& game) {
  eng::ObjectPool& pool = eng::ObjectPool::In(*game.scene);
  eng::Transform* root = game.world.map->GameMapTransform;
  eng::Transform& hero = *game.world.hero->PlayerTransform;
  const eng::Vec3 feet = hero.Position();
  const float tile = kOtherTileSize;
  for (int r = 0; r < 14; ++r)
    for (int c = -6; c < 6; ++c)
      pool.Spawn("StandDestroyBlock", root, {feet.x + (c + 0.5f) * tile, feet.y + (r + 0.5f) * tile, 0}, false);
  hero.SetPosition({feet.x, feet.y + 14 * tile + 0.05f, 0});
  const char* kinds[] = {"PlatformHorizontal", "PlatformHVertical", "PlatformHorizontalBig", "PlatformZigzag"};
  for (int i = 0; i < 48; ++i) {
    const eng::Vec3 at{feet.x + 5.f + static_cast<float>(i % 8) * 1.2f, feet.y + 0.5f + static_cast<float>(i / 8), 0};
    eng::GameObject& go = pool.Spawn(kinds[i % 4], root, at, false);
    if (auto* zigzag = go.GetComponent<platform_zigzag>())
      zigzag->Init(at.x, at.y, 0);
    else if (i % 4 == 2)
      go.GetComponent<platform_base>()->InitBig(at);
    else
      go.GetComponent<platform_base>()->Init(at);
  }
  for (int i = 0; i < 24; ++i)
    pool.Spawn("Motor", root, {feet.x - 6.f + static_cast<float>(i) * 0.6f, feet.y + 6.5f, 0}, false);
}

// Hazards and guns in one view: four fire chains, three lift shafts, two leaping fires and three
// guns firing at the hero, who stands at the left out of harm's way.
std::string HazardsMap() {
  const int w = 40, h = 12;
  std::string map, item;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
      }
      map += r >= 10 ? "1" : "0";
      const char* n = "0";
      if (r == 9 && c == 2)
        n = "45";
      else if (r == 7 && (c == 6 || c == 14 || c == 22 || c == 30))
        n = "58";  // fire chains
      else if (r == 9 && (c == 10 || c == 20 || c == 36))
        n = "32";  // lift shafts
      else if (r == 9 && (c == 12 || c == 28))
        n = "34";  // leaping fire
      else if (r == 9 && (c == 17 || c == 25 || c == 33))
        n = "33";  // guns
      item += n;
    }
  const std::string objects =
      "{\"id\":1,\"x\":0,\"y\":560,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string(w * 56) +
      ",\"y\":0},{\"x\":" + std::to_string(w * 56) + ",\"y\":112},{\"x\":0,\"y\":112}]}";
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

// The special monsters along a long meadow the hero runs across: pipe plants in the ground,
// bobbing flyers over it, a fish spawner every 8 columns (so fish always leap about him) and
// the flyer that drops walkers over the view.
std::string WildlifeMap(int w) {
  const int h = 15;
  std::string map, item, monster;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
        monster += ',';
      }
      map += r >= 13 ? (r == 13 ? "1" : "2") : "0";
      item += r == 12 && c == 3 ? "45" : "0";
      const char* m = "0";
      if (r == 1 && c == 1)
        m = "14";
      else if (r == 2 && c % 8 == 4)
        m = "63";
      else if (r == 8 && c % 24 == 12)
        m = "55";
      else if (r == 12 && c % 16 == 10)
        m = "21";
      monster += m;
    }
  const std::string objects =
      "{\"id\":1,\"x\":0,\"y\":728,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + std::to_string(w * 56) +
      ",\"y\":0},{\"x\":" + std::to_string(w * 56) + ",\"y\":112},{\"x\":0,\"y\":112}]}";
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Monster\",\"type\":\"tilelayer\",\"data\":[" + monster + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

std::string MapFile(const std::string& name) {
  if (name == "wildlife") {
    static const std::string path = bench::WritePrivate("wildlife.json", WildlifeMap(200));
    return path;
  }
  if (name == "hazards") {
    static const std::string path = bench::WritePrivate("hazards.json", HazardsMap());
    return path;
  }
  if (name == "platforms") {
    static const std::string path = bench::WritePrivate("platforms.json", FlatMap(60));
    return path;
  }
  if (name == "crowd") {
    static const std::string path = bench::WritePrivate("crowd.json", CrowdMap());
    return path;
  }
  if (name == "boxes") {
    static const std::string path = bench::WritePrivate("boxes.json", BoxesMap(400));
    return path;
  }
  if (name == "generated_500x80") {
    static const std::string path = bench::WritePrivate("generated_500x80.json", GeneratedMap(500, 80));
    return path;
  }
  return AssetRoot() + "/Maps/" + name + ".json";
}

void BM_LoadLevel(benchmark::State& state, const std::string& name) {
  Game game;
  const std::string file = MapFile(name);
  const auto cold0 = std::chrono::steady_clock::now();
  game.Play(file);  // the first build grows the pools
  const double coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cold0).count();
  game.world.map->ResetMap();
  long objects = 0;
  for (auto _ : state) {
    game.Play(file);
    objects = game.world.map->GameMapTransform->ChildCount();
    game.world.map->ResetMap();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["cold_build_ms"] = coldMs;
}
BENCHMARK_CAPTURE(BM_LoadLevel, level1_1, std::string("level1_1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLevel, generated_500x80, std::string("generated_500x80"))->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state, const std::string& name) {
  Game game;
  // In the crowd the hero stands, out of harm's way, and throws fire every 0.2 s; among the
  // hazards he stands, and the bullets fly through him.
  const bool crowd = name == "crowd";
  const bool platforms = name == "platforms";  // he stands on the crumbling stack
  const bool hazards = name == "hazards";
  const bool runs = !crowd && !platforms && !hazards;
  auto play = [&] {
    game.Play(MapFile(name));
    if (platforms) {
      game.step->Run();  // on his feet first
      PlacePlatformField(game);
    }
    PlayerController& hero = *game.world.hero;
    // The walkers are awake: without protection he would die on the first one, and a frame of
    // the after-death sequence is not a frame of play.
    hero.SetProteced(true);
    hero.SetImmortal(hazards);
    if (!crowd) return;
    hero.SetBig();
    hero.SetFire();
  };
  play();
  game.input.SetKey(eng::Key::Right, runs);
  for (int i = 0; i < 240; ++i) game.step->Run();  // into steady play
  // With boxes to bump he hops every half second; one lap first, so every pool is warm.
  const bool hops = name == "boxes";
  auto frame = [&](long i) {
    game.input.BeginFrame();
    game.input.SetKey(eng::Key::Right, runs);
    game.input.SetKey(eng::Key::Space, hops && i % 30 < 12);
    game.input.SetKey(eng::Key::LCtrl, crowd && i % 13 == 0);
    game.step->Run();
  };
  // The special monsters spawn fish and walkers as he goes, at random: laps first for them too,
  // until their pools have met their crowds.
  const int laps = name == "wildlife" ? 12 : 1;
  if (hops || crowd || platforms || hazards || laps > 1) {
    for (int lap = 0; lap < laps; ++lap) {
      for (long i = 0; i < 600; ++i) frame(i);
      play();
    }
    for (long i = 0; i < 180; ++i) frame(i);  // the lane fills with fire balls
  }
  long frames = 0, excluded = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    frame(frames);
    ++frames;
    // Keep him running on the same stretch of ground: back to the start every few seconds.
    if (frames % 600 == 0) {
      state.PauseTiming();
      const long reloadStart = g_allocations.load();
      play();
      for (int i = 0; i < 180; ++i) frame(i);
      excluded += g_allocations.load() - reloadStart;
      state.ResumeTiming();
    }
  }
  const long allocations = g_allocations.load() - before - excluded;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  if (crowd) {
    int monsters = 0, balls = 0;
    for (const eng::Transform* child : game.world.map->GameMapTransform->Children()) {
      const eng::GameObject& go = child->gameObject();
      if (!go.ActiveSelf()) continue;
      monsters += go.CompareTag(Tags::Monster);
      balls += go.TemplateName() == "PlayerBullet";
    }
    if (BossScripts::Instance && BossScripts::Instance->gameObject().ActiveSelf()) ++monsters;
    state.counters["monsters_at_end"] = monsters;  // the boss counts too
    state.counters["fire_balls_at_end"] = balls;
  }
  if (platforms) {
    int blocks = 0;  // of the 168 in the stack: fewer show that it crumbles under him
    for (const eng::Transform* child : game.world.map->GameMapTransform->Children())
      blocks += child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == "StandDestroyBlock";
    state.counters["blocks_at_end"] = blocks;
  }
  if (hazards) {
    int bullets = 0;
    for (const eng::Transform* child : game.world.map->GameMapTransform->Children())
      bullets += child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == "GunBullet";
    state.counters["gun_bullets_at_end"] = bullets;
  }
}
BENCHMARK_CAPTURE(BM_Frame, level1_1, std::string("level1_1"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, generated_500x80, std::string("generated_500x80"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, boxes, std::string("boxes"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, crowd, std::string("crowd"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, platforms, std::string("platforms"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, hazards, std::string("hazards"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, wildlife, std::string("wildlife"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumbro

BENCHMARK_MAIN();
