// lumbro_bot: plays shipped levels to their end and writes the winning input of each as a script
// for the game's --input.
//
//   lumbro_bot [--out DIR] [--seed N] [--size WxH] [--plays N] [--jobs N] [--game LUMBRO] [--replay DIR] LEVEL...
// LEVEL is W-L for a classic level (1-1 .. 8-4), tN for troll level N or oN for other map N;
// "all" names every shipped classic level (worlds 1 to 8) and troll levels 1 to 5, "others" every
// shipped other map. Exit status 0 when every level completed,
// 1 when one did not, 2 on a bad command line. --size plays in a window of that size (default
// 1280x720): the view's width decides when monsters and hazards wake. --jobs plays that many levels at once; --game
// names the game's executable, which then replays every winning script too. A level not completed
// leaves OUT/<level>.best.input, the furthest the search got; LUMBRO_BOT_DEBUG=1 in the
// environment writes every step of the search on stderr. --replay DIR searches nothing: it plays
// the scripts stored in DIR (DIR/<level>.input, as --out writes them) and fails where one no
// longer reaches the end (a script wins for the --size it was found at).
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

namespace {

using lumbro::bot::LevelId;

// The classic levels that "all" names: worlds 1 to kLastWorld, each up to its last shipped level
// (0: none of the world is shipped yet).
constexpr int kLastWorld = 8;
constexpr int kLastLevel[kLastWorld] = {4, 4, 4, 4, 0, 0, 4, 4};
constexpr int kTrollLevels = 5;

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

// Searches one level, proves the input on a replay (in process, and through the game's own
// executable when one is given) and writes it to OUT/<level>.input. Sets line to the report.
bool SolveLevel(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                const lumbro::bot::BotLimits& limits, const std::filesystem::path& out, const std::string& game,
                std::string& line) {
  char buf[512];
  const lumbro::bot::BotResult r = lumbro::bot::LevelBot(assets, prefsDir).Solve(id, limits);
  const std::string name = id.Name();
  if (!r.completed) {
    if (!r.bestInput.empty())
      std::ofstream(out / (name + ".best.input"))
          << lumbro::bot::ToScript(r.bestInput, name + ": the furthest the search got");
    std::snprintf(buf, sizeof buf, "%s: NOT completed (%s), furthest x %.1f, %d plays, %.1f s", name.c_str(),
                  r.error.c_str(), static_cast<double>(r.bestX), r.plays, r.seconds);
    line = buf;
    return false;
  }
  const std::string how = id.other   ? "--mode other --level " + std::to_string(id.level)
                          : id.troll ? "--mode troll --level " + std::to_string(id.level)
                                     : "--world " + std::to_string(id.world) + " --level " + std::to_string(id.level);
  const std::string script =
      lumbro::bot::ToScript(r.input, name + ": lumbro --headless " + how + " --seed " + std::to_string(limits.seed) +
                                         " --size " + std::to_string(limits.view.width) + "x" +
                                         std::to_string(limits.view.height) + " --input " + name + ".input");
  const std::filesystem::path file = out / (name + ".input");
  std::ofstream(file) << script;
  const char* fault = nullptr;
  if (!lumbro::bot::ReplayScript(assets, prefsDir, id, script, limits.seed, limits.view, r.frames + 60, nullptr)) {
    fault = "its script does not replay to the end";
  } else if (!game.empty()) {
    std::error_code ec;
    const std::filesystem::path userDir = prefsDir / "game";
    std::filesystem::remove_all(userDir, ec);
    std::filesystem::create_directories(userDir, ec);
    const std::string command = "'" + game + "' --headless " + how + " --seed " + std::to_string(limits.seed) +
                                " --size " + std::to_string(limits.view.width) + "x" + std::to_string(limits.view.height) +
                                " --userdir '" + userDir.string() + "' --frames " + std::to_string(r.frames + 60) +
                                " --trace --input '" + std::filesystem::absolute(file).string() + "' 2>/dev/null";
    bool complete = false;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string text;
      char chunk[4096];
      for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        text.append(chunk, n);
        if (text.find("\"event\":\"complete\"") != std::string::npos) complete = true;
        if (text.size() > 8192) text.erase(0, text.size() - 64);  // a match may straddle chunks
      }
      pclose(pipe);
    }
    if (!complete) fault = "the game's executable does not reach the end with its script";
  }
  if (fault) {
    std::snprintf(buf, sizeof buf, "%s: NOT completed (%s; script in %s)", name.c_str(), fault, file.string().c_str());
    line = buf;
    return false;
  }
  std::snprintf(buf, sizeof buf, "%s: completed in %ld frames (%.1f s of play), %d plays, %.1f s of search",
                name.c_str(), r.frames, static_cast<double>(r.frames) / 60.0, r.plays, r.seconds);
  line = buf;
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "lumbro_bot: %s\nusage: lumbro_bot [--out DIR] [--seed N] [--size WxH] [--plays N] [--jobs N] [--game LUMBRO] "
               "[--replay DIR] LEVEL... (W-L, tN, oN, all or others)\n",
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
  std::filesystem::path replay;  // play the scripts stored here instead of searching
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
    else if (arg == "--replay" && hasValue)
      replay = argv[++i];
    else if (arg == "all") {
      for (int w = 1; w <= kLastWorld; ++w)
        for (int l = 1; l <= kLastLevel[w - 1]; ++l) levels.push_back({false, w, l});
      for (int l = 1; l <= kTrollLevels; ++l) levels.push_back({true, 1, l});
    } else if (arg == "others") {
      const char* dir = std::getenv("LUMBRO_ASSETS");
      for (const LevelId& id : lumbro::bot::OtherMaps(dir && *dir ? dir : LUMBRO_ASSET_DIR)) levels.push_back(id);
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

  eng::Log::SetMinLevel(eng::LogLevel::Warning);  // every play would say the same things again
  const char* env = std::getenv("LUMBRO_ASSETS");
  eng::AssetStore assets(env && *env ? env : LUMBRO_ASSET_DIR);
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
        const bool ok = replay.empty()
                            ? SolveLevel(assets, prefsDir / levels[next].Name(), levels[next], limits, out, game, line)
                            : lumbro::bot::ReplayStored(assets, prefsDir / levels[next].Name(), levels[next], replay,
                                                        game, limits, line);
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
