// The game's start in a window against a bare SDL window, both as processes of their own, in
// turns: the time to the first frame on screen (the game's --startup-times line; the probe,
// bench/probe/BareWindow.cpp, prints the same) and the whole process, in and out again. The
// counters are medians over the iterations, and the ratios to the bare window are the figures.
//
// Both draw through the display that DISPLAY names (xvfb-run for a machine without one): the
// dummy video driver scripts/bench chooses for the other benchmarks has no GL driver to load, so
// it is taken out of the children's environment.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "BenchMaps.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
  double firstFrame = 0;  // seconds from the spawn to the first frame on screen
  double whole = 0;       // seconds from the spawn to the end of the process
};

std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  bool audio = false;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) == 0) continue;
    audio = audio || std::strncmp(*e, "SDL_AUDIODRIVER=", 16) == 0;
    env.emplace_back(*e);
  }
  if (!audio) env.emplace_back("SDL_AUDIODRIVER=dummy");  // no sound card needed, and none heard
  return env;
}

// Runs the program with stdout to /dev/null and stderr read back for its first-frame line.
std::optional<Timing> RunOnce(const std::vector<std::string>& args, const std::vector<std::string>& env,
                              std::string& error) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = "cannot make a pipe";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;)
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) {
    error = std::string("cannot start ") + args[0] + ": " + std::strerror(spawned);
    return std::nullopt;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = args[0] + " failed: " + text.substr(0, 300);
    return std::nullopt;
  }
  const std::string key = "startup-time first-frame ";
  const size_t at = text.find(key);
  if (at == std::string::npos) {
    error = args[0] + " printed no first-frame time";
    return std::nullopt;
  }
  const double frameAt = std::strtod(text.c_str() + at + key.size(), nullptr);
  const double startAt = std::chrono::duration<double>(start.time_since_epoch()).count();
  return Timing{frameAt - startAt, std::chrono::duration<double>(end - start).count()};
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_Startup(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under one (xvfb-run) to start the game in a window");
    return;
  }
  const auto env = ChildEnvironment();
  const std::string user = (lumbro::bench::PrivateDir() / "startup-user").string();
  const std::vector<std::string> game = {LUMBRO_GAME_BINARY, "--windowed", "--userdir", user, "--frames", "1",
                                         "--startup-times"};
  const std::vector<std::string> bare = {LUMBRO_STARTUP_PROBE};
  std::vector<double> gameFirst, gameWhole, bareFirst, bareWhole;
  std::string error;
  for (auto _ : state) {
    const auto g = RunOnce(game, env, error);
    const auto b = g ? RunOnce(bare, env, error) : std::nullopt;
    if (!g || !b) {
      state.SkipWithError(error.c_str());
      return;
    }
    gameFirst.push_back(g->firstFrame);
    gameWhole.push_back(g->whole);
    bareFirst.push_back(b->firstFrame);
    bareWhole.push_back(b->whole);
    state.SetIterationTime(g->whole);
  }
  state.counters["first_frame_ms"] = Median(gameFirst) * 1e3;
  state.counters["bare_first_frame_ms"] = Median(bareFirst) * 1e3;
  state.counters["first_frame_x_bare"] = Median(gameFirst) / Median(bareFirst);
  state.counters["whole_ms"] = Median(gameWhole) * 1e3;
  state.counters["bare_whole_ms"] = Median(bareWhole) * 1e3;
  state.counters["whole_x_bare"] = Median(gameWhole) / Median(bareWhole);
}
// Fifteen turns of each, as the README's figure takes.
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
