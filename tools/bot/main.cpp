// lumbro_bot: plays shipped levels to their end and writes the winning input of each as a script
// for the game's --input, or proves the stored ones.
//
//   lumbro_bot [--out DIR] [--seed N] [--size WxH] [--plays N] [--jobs N] [--game LUMBRO]
//              [--replay DIR [--no-search] | --refresh DIR | --stamp DIR] LEVEL...
// LEVEL is W-L for a classic level, tN for troll level N or oN for other map N; "all" names every
// shipped classic and troll level, "others" every shipped other map, "every" both. Exit status 0
// when every level completed, 1 when one did not, 2 on a bad command line. --size plays in a
// window of that size (default 1280x720): the view's width decides when monsters and hazards
// wake. --jobs plays that many levels at once; --game names the game's executable, which then
// replays every winning input too.
//
// Without --replay, --refresh or --stamp it searches each level and writes OUT/<level>.input; a
// level not completed leaves OUT/<level>.best.input, the furthest the search got.
// LUMBRO_BOT_DEBUG=1 in the environment writes every step of a search on stderr.
//
// DIR holds the stored inputs for the --size, DIR/<level>.input, each with a digest of the map
// files it won (see Stored.h). --replay DIR proves each level by its stored input; it searches
// (into OUT) only a level whose maps' digest changed or which has none, and --no-search replays
// the stored inputs whatever their digest. --refresh DIR keeps the stored inputs that still
// match and win and searches the others, writing them into DIR. --stamp DIR writes the current
// digest into stored inputs that win as they are.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "tools/bot/LevelBot.h"
#include "tools/bot/OtherMaps.h"
#include "tools/bot/Stored.h"

namespace {

using lumbro::bot::LevelId;

// Every shipped classic level (Maps/levelW_L.json, worlds 1 to 8, levels 1 to 4) and troll level
// (Maps/level100_N.json, up to the last before a gap), in playing order.
std::vector<LevelId> ClassicAndTroll(const std::filesystem::path& assetDir) {
  std::vector<LevelId> out;
  for (int w = 1; w <= 8; ++w)
    for (int l = 1; l <= 4; ++l)
      if (std::filesystem::exists(assetDir / "Maps" / ("level" + std::to_string(w) + "_" + std::to_string(l) + ".json")))
        out.push_back({false, w, l});
  for (int n = 1; std::filesystem::exists(assetDir / "Maps" / ("level100_" + std::to_string(n) + ".json")); ++n)
    out.push_back({true, 1, n});
  return out;
}

bool ParseLevel(const std::string& text, LevelId& id) {
  int a = 0, b = 0;
  char dash = 0, rest = 0;
  if (lumbro::bot::ParseOtherMap(text, id)) return true;
  if (text.size() > 1 && text[0] == 't' && std::sscanf(text.c_str() + 1, "%d%c", &a, &rest) == 1 && a > 0) {
    id = {true, 1, a};
    return true;
  }
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &rest) == 3 && dash == '-' && a > 0 && b > 0) {
    id = {false, a, b};
    return true;
  }
  return false;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "lumbro_bot: %s\nusage: lumbro_bot [--out DIR] [--seed N] [--size WxH] [--plays N] [--jobs N] [--game LUMBRO] "
               "[--replay DIR [--no-search] | --refresh DIR | --stamp DIR] LEVEL... (W-L, tN, oN, all, others or every)\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = ".";
  lumbro::bot::BotLimits limits;
  std::vector<LevelId> levels;
  int jobs = 1;
  std::string game;  // the game's executable, to replay each script through it
  std::filesystem::path stored;  // the stored inputs, for --replay, --refresh or --stamp
  enum class Task { search, replay, refresh, stamp } task = Task::search;
  bool search = true;
  const char* assetEnv = std::getenv("LUMBRO_ASSETS");
  const std::filesystem::path assetDir = assetEnv && *assetEnv ? assetEnv : LUMBRO_ASSET_DIR;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue)
      out = argv[++i];
    else if (arg == "--seed" && hasValue)
      limits.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--size" && hasValue) {
      char x = 0, rest = 0;
      if (std::sscanf(argv[++i], "%d%c%d%c", &limits.view.width, &x, &limits.view.height, &rest) != 3 || x != 'x' ||
          limits.view.width <= 0 || limits.view.height <= 0)
        return Usage("--size needs WIDTHxHEIGHT");
    } else if (arg == "--plays" && hasValue)
      limits.maxPlays = std::atoi(argv[++i]);
    else if (arg == "--jobs" && hasValue)
      jobs = std::atoi(argv[++i]);
    else if (arg == "--game" && hasValue)
      game = argv[++i];
    else if ((arg == "--replay" || arg == "--refresh" || arg == "--stamp") && hasValue) {
      if (task != Task::search) return Usage("one of --replay, --refresh and --stamp at a time");
      task = arg == "--replay" ? Task::replay : arg == "--refresh" ? Task::refresh : Task::stamp;
      stored = argv[++i];
    } else if (arg == "--no-search")
      search = false;
    else if (arg == "all" || arg == "others" || arg == "every") {
      if (arg != "others")
        for (const LevelId& id : ClassicAndTroll(assetDir)) levels.push_back(id);
      if (arg != "all")
        for (const LevelId& id : lumbro::bot::OtherMaps(assetDir)) levels.push_back(id);
    } else {
      LevelId id;
      if (!ParseLevel(arg, id)) return Usage(("not a level or option: " + arg).c_str());
      levels.push_back(id);
    }
  }
  if (levels.empty()) return Usage("no level named");
  // a level named twice is played once (its files would collide)
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = levels.size(); j-- > i + 1;)
      if (levels[j].Name() == levels[i].Name()) levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(j));
  if (limits.maxPlays <= 0) return Usage("--plays needs a positive number");
  if (jobs <= 0) return Usage("--jobs needs a positive number");
  if (!search && task != Task::replay) return Usage("--no-search goes with --replay");

  eng::Log::SetMinLevel(eng::LogLevel::Warning);  // every play would say the same things again
  eng::AssetStore assets(assetDir.string());
  // A scratch save folder in memory when there is one: the game writes it on every coin.
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path prefsDir =
      (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
      ("lumbro-bot-" + std::to_string(getpid()));
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  // One process per level (the game's singletons allow one scene per process), --jobs at once;
  // each writes its report line to a file, printed here in the order the levels were named.
  std::vector<pid_t> running(levels.size(), 0);
  std::vector<bool> completed(levels.size(), false);
  std::vector<std::string> lines(levels.size());
  size_t next = 0, done = 0, active = 0, printed = 0;
  const auto reportOf = [&](size_t i) { return out / (levels[i].Name() + ".result"); };
  while (done < levels.size()) {
    if (next < levels.size() && static_cast<int>(active) < jobs) {
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        std::string line;
        const LevelId& id = levels[next];
        lumbro::bot::ProofJob job{&assets, assetDir, prefsDir / id.Name(), limits, stored, out, game, search};
        bool ok = false;
        switch (task) {
          case Task::search: ok = lumbro::bot::SearchLevel(job, id, out, line); break;
          case Task::replay: ok = lumbro::bot::ProveLevel(job, id, line); break;
          case Task::refresh: ok = lumbro::bot::RefreshLevel(job, id, line); break;
          case Task::stamp: ok = lumbro::bot::StampLevel(job, id, line); break;
        }
        std::ofstream(reportOf(next)) << line << "\n";
        std::_Exit(ok ? 0 : 1);
      }
      if (pid < 0) {
        std::fprintf(stderr, "lumbro_bot: cannot start a process for %s\n", levels[next].Name().c_str());
        return 1;
      }
      running[next++] = pid;
      ++active;
      continue;
    }
    int status = 0;
    const pid_t pid = wait(&status);
    if (pid < 0) break;  // no child left: whatever did not report counts as not completed
    --active;
    for (size_t i = 0; i < levels.size(); ++i) {
      if (running[i] != pid) continue;
      running[i] = -1;
      ++done;
      std::ifstream in(reportOf(i));
      std::string line;
      std::getline(in, line);
      if (line.empty()) line = levels[i].Name() + ": NOT completed (its search process ended abnormally)";
      lines[i] = line;
      for (; printed < levels.size() && !lines[printed].empty(); ++printed) std::printf("%s\n", lines[printed].c_str());
      std::fflush(stdout);
      completed[i] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      std::filesystem::remove(reportOf(i), ec);
    }
  }
  std::filesystem::remove_all(prefsDir, ec);
  std::vector<std::string> failed;
  for (size_t i = 0; i < levels.size(); ++i)
    if (!completed[i]) failed.push_back(levels[i].Name());
  if (!failed.empty()) {
    std::printf("levels not completed:");
    for (const auto& n : failed) std::printf(" %s", n.c_str());
    std::printf("\n");
    return 1;
  }
  return 0;
}
