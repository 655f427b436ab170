// Hostile maps through the whole load of the real program, made here rather than kept as files:
// each small file that once took minutes or gigabytes must be refused with one error line (or,
// within the limits, built), the process staying under a memory ceiling and never hanging.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tiled/TiledFixtures.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build is several times slower, and its shadow memory and quarantine count too.
constexpr int kSlowdown = 6;
constexpr long kMemoryCeilingMb = 1200;
#else
constexpr int kSlowdown = 1;
constexpr long kMemoryCeilingMb = 400;
#endif
/// Not a speed goal (the benchmarks are): a load that takes longer than this has hung.
constexpr int kHangSeconds = 20 * kSlowdown;

struct GameRun {
  int status = -1;  ///< exit status; -1 when killed or signalled
  bool hung = false;
  long maxRssMb = 0;
  double seconds = 0;
  std::vector<std::string> errors, warnings;
};

/// Runs the game on `args`, killing it once it has run for kHangSeconds; its log is read back.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path log = dir / "log.txt";
  const fs::path user = dir / "user";
  fs::create_directories(user);
  std::vector<std::string> argv{LUMBRO_BINARY, "--headless", "--userdir", user.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::FILE* out = std::fopen(log.c_str(), "w");
    if (!out) _exit(126);
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    const rlimit cpu{static_cast<rlim_t>(kHangSeconds + 5), static_cast<rlim_t>(kHangSeconds + 5)};
    setrlimit(RLIMIT_CPU, &cpu);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  GameRun r;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(kHangSeconds)) {
      r.hung = true;
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.maxRssMb = usage.ru_maxrss / 1024;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("error: ")) r.errors.push_back(line);
    if (line.starts_with("warning: ")) r.warnings.push_back(line);
  }
  return r;
}

// ---------------------------------------------------------------- map documents

std::string Cells(const std::vector<int>& data) {
  std::string s = "[";
  for (size_t i = 0; i < data.size(); ++i) s += (i ? "," : "") + std::to_string(data[i]);
  return s + "]";
}

std::string TileLayer(const std::string& name, int w, int h, const std::string& data, bool zlib) {
  return "{\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"width\":" + std::to_string(w) +
         ",\"height\":" + std::to_string(h) + (zlib ? ",\"encoding\":\"base64\",\"compression\":\"zlib\"" : "") +
         ",\"data\":" + data + "}";
}

/// A zlib layer of w x h cells, every one `number`: a few kilobytes for millions of cells.
std::string FullLayer(const std::string& name, int w, int h, int number) {
  const std::string cells = tiledtest::TileBytes(
      std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<uint32_t>(number)));
  return TileLayer(name, w, h, "\"" + tiledtest::Base64(tiledtest::Zlib(cells)) + "\"", true);
}

std::string ObjectLayer(const std::string& name, const std::string& objects) {
  return "{\"name\":\"" + name + "\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}";
}

std::string Doc(int w, int h, int tile, const std::vector<std::string>& layers, const std::string& extra = "") {
  std::string s = "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) +
                  ",\"tilewidth\":" + std::to_string(tile) + ",\"tileheight\":" + std::to_string(tile) +
                  ",\"orientation\":\"orthogonal\"" + extra + ",\"layers\":[";
  for (size_t i = 0; i < layers.size(); ++i) s += (i ? "," : "") + layers[i];
  return s + "]}";
}

/// A classic level w columns wide: ground in row 13 with its collider, the start above it, and
/// an "Item" layer whose other cells are all `item`, plus any further layers.
std::string ClassicLevel(int w, int item, std::vector<std::string> more = {}) {
  constexpr int h = 15;
  std::vector<int> ground(static_cast<size_t>(w * h)), items(static_cast<size_t>(w * h), item);
  for (int c = 0; c < w; ++c) ground[static_cast<size_t>(13 * w + c)] = 1;
  items[static_cast<size_t>(12 * w + 3)] = 45;
  const std::string run = std::to_string(w * 56);
  more.insert(more.begin(),
              {TileLayer("Map", w, h, Cells(ground), false), TileLayer("Item", w, h, Cells(items), false),
               ObjectLayer("Collider", "{\"id\":1,\"x\":0,\"y\":728,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + run +
                                           ",\"y\":0},{\"x\":" + run + ",\"y\":56},{\"x\":0,\"y\":56}]}")});
  return Doc(w, h, 56, more);
}

/// A ground polygon of `points` (even) points: a flat bottom and a saw-tooth top, 8 pixels a tooth.
std::string CombPolygon(int points) {
  const int teeth = (points - 4) / 2;
  std::ostringstream s;
  s << "{\"id\":2,\"x\":0,\"y\":700,\"polygon\":[{\"x\":" << teeth * 8 << ",\"y\":56},{\"x\":" << teeth * 8
    << ",\"y\":0}";
  for (int i = teeth; i-- > 0;)
    s << ",{\"x\":" << i * 8 + 4 << ",\"y\":" << (i % 3 ? -20 : -6) << "},{\"x\":" << i * 8 << ",\"y\":0}";
  s << ",{\"x\":0,\"y\":56},{\"x\":" << teeth * 4 << ",\"y\":56}]}";
  return s.str();
}

/// An other map of h rows: ground, its physics box, the start, and further layers.
std::string OtherMap(int w, int h, const std::vector<std::string>& tileLayers, const std::vector<std::string>& more) {
  std::vector<std::string> layers = tileLayers;
  layers.push_back(
      ObjectLayer("physics", "{\"id\":1,\"x\":0,\"y\":768,\"width\":" + std::to_string(w * 32) + ",\"height\":128}"));
  layers.push_back(ObjectLayer("player", "{\"id\":2,\"x\":80,\"y\":700,\"point\":true}"));
  layers.insert(layers.end(), more.begin(), more.end());
  return Doc(w, h, 32, layers,
             ",\"tilesets\":[{\"firstgid\":1,\"image\":\"meadow.png\",\"tilewidth\":32,\"tileheight\":32}]");
}

std::string PlainOtherTiles(int w) {
  std::vector<int> ground(static_cast<size_t>(w * 28));
  for (int c = 0; c < w; ++c) ground[static_cast<size_t>(24 * w + c)] = 1;
  return TileLayer("ground", w, 28, Cells(ground), false);
}

std::string UnknownEnemies(int count) {
  std::string objects;
  for (int i = 0; i < count; ++i)
    objects += std::string(i ? "," : "") + "{\"id\":" + std::to_string(100 + i) +
               ",\"x\":" + std::to_string(160 + i % 50 * 32) +
               ",\"y\":700,\"point\":true,\"properties\":[{\"name\":\"1\",\"type\":\"string\",\"value\":\"dragon" +
               std::to_string(i) + "\"}]}";
  return ObjectLayer("enemies", objects);
}

TEST(HostileMaps, AreRefusedOrBuiltWithinLimits) {
  struct Case {
    const char* what;
    bool other;  ///< the other maps' loader, else the classic one
    std::function<std::string()> map;
    int status;           ///< 0 built, 3 refused
    const char* error;    ///< the one error line holds this (refused maps)
    int warnings;         ///< warning lines, -1: not counted
    const char* summary;  ///< the last warning holds this
  };
  const Case cases[] = {
      {"a polygon of 20000 points", false,
       [] { return ClassicLevel(900, 0, {ObjectLayer("Collider", CombPolygon(20000))}); }, 3,
       "fixture.json: layer 'Collider', object 0: a polygon of 20000 points; a ground polygon has at most 4000", 0, ""},
      {"a polygon of 4000 points, the most there may be", false,
       [] { return ClassicLevel(300, 0, {ObjectLayer("Collider", CombPolygon(4000))}); }, 0, "", 0, ""},
      {"four zlib layers of 2000 x 2000", false,
       [] {
         return Doc(2000, 2000, 56,
                    {FullLayer("bg", 2000, 2000, 1), FullLayer("Map", 2000, 2000, 1), FullLayer("Item", 2000, 2000, 26),
                     FullLayer("Monster", 2000, 2000, 19)});
       },
       3, "fixture.json: layer 'bg' holds 4000000 tiles; a level draws at most 300000", 0, ""},
      {"a million coins in one zlib layer", false,
       [] { return Doc(1000, 1000, 56, {FullLayer("Item", 1000, 1000, 26)}); }, 3,
       "fixture.json: layer 'Item' holds 1000000 things to build; a level builds at most 50000", 0, ""},
      {"a million numbers out of range", false, [] { return Doc(1000, 1000, 56, {FullLayer("Item", 1000, 1000, 99)}); },
       3, "fixture.json: layer 'Item' holds 1000000 things to build", 0, ""},
      {"15000 numbers out of range, within the limits", false, [] { return ClassicLevel(1000, 99); }, 0, "", 4,
       "fixture.json: layer 'Item': 14996 more warnings like these not shown (number # is beyond the tile sheet; "
       "skipped)"},
      {"three zlib tile layers of 2000 x 2000 in an other map", true,
       [] {
         return OtherMap(
             2000, 2000,
             {FullLayer("back", 2000, 2000, 1), FullLayer("ground", 2000, 2000, 1), FullLayer("front", 2000, 2000, 1)},
             {});
       },
       3, "fixture.json: layer 'back' holds 4000000 tiles; a level draws at most 300000", 0, ""},
      {"5000 enemies of unknown kinds in an other map", true,
       [] {
         return OtherMap(60, 28,
                         {PlainOtherTiles(60), TileLayer("b", 60, 28, Cells(std::vector<int>(60 * 28)), false),
                          TileLayer("c", 60, 28, Cells(std::vector<int>(60 * 28)), false)},
                         {UnknownEnemies(5000)});
       },
       0, "", 4, "layer 'enemies': 4997 more warnings like these not shown (unknown enemy kind '*'"},
  };
  const fs::path dir = fs::temp_directory_path() / ("lumbro-hostile-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path map = dir / "fixture.json";
    std::ofstream(map) << c.map();
    std::vector<std::string> args{"--frames", "2", "--map", map.string()};
    if (c.other) args.insert(args.end(), {"--mode", "other"});
    const GameRun r = RunGame(args, dir);
    std::printf("[ %-55s ] %7.2f s %5ld MB, map %ld KB\n", c.what, r.seconds, r.maxRssMb,
                static_cast<long>(fs::file_size(map) / 1024));
    ASSERT_FALSE(r.hung) << "still loading after " << kHangSeconds << " s";
    EXPECT_LT(r.maxRssMb, kMemoryCeilingMb);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    } else {
      ASSERT_EQ(r.errors.size(), 1u);
      EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    }
    if (c.warnings >= 0) {
      EXPECT_EQ(static_cast<int>(r.warnings.size()), c.warnings);
    }
    if (*c.summary) {
      ASSERT_FALSE(r.warnings.empty());
      EXPECT_NE(r.warnings.back().find(c.summary), std::string::npos) << r.warnings.back();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
