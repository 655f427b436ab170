#include "tools/bot/OtherMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/bot/LevelBot.h"

namespace lumbro::bot {

namespace {
std::vector<uint8_t> Keys(int n, uint8_t keys) { return std::vector<uint8_t>(static_cast<size_t>(n), keys); }
std::vector<uint8_t> Then(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

const std::vector<Move>& OtherMapMoves() {
  // A spring throws only as high as the jump key is held when he lands on it; a platform's
  // round trip takes 3 s or more (a big swing's half of it 3 s, a zigzag's climb 4.6 s), a wait
  // of 12 frames many moves.
  static const std::vector<Move> moves = {
      {"springjump", Then(Keys(45, kRight | kJump), Keys(3, kRight)), true},
      {"springrise", Then(Keys(45, kJump), Keys(3, 0)), true},
      {"ride", Keys(40, 0)},
      {"longride", Keys(120, 0)},
  };
  return moves;
}

float OtherMapClimbWorth() {
  const char* env = std::getenv("LUMBRO_BOT_CLIMB");
  return env && *env ? static_cast<float>(std::atof(env)) : 0.5f;
}

bool ParseOtherMap(const std::string& text, LevelId& id) {
  int n = 0;
  char rest = 0;
  if (text.size() < 2 || text[0] != 'o' || std::sscanf(text.c_str() + 1, "%d%c", &n, &rest) != 1 || n <= 0)
    return false;
  id = {};
  id.other = true;
  id.level = n;
  return true;
}

std::vector<LevelId> OtherMaps(const std::filesystem::path& assetDir) {
  // every OtherMaps/levelN.json there is, in the order of N: the series may be shipped with gaps
  std::vector<int> numbers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assetDir / "OtherMaps", ec)) {
    const std::string name = entry.path().filename().string();
    int n = 0;
    char rest = 0;
    if (std::sscanf(name.c_str(), "level%d.jso%c", &n, &rest) == 2 && rest == 'n' && n > 0 &&
        name == "level" + std::to_string(n) + ".json")
      numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<LevelId> out;
  for (int n : numbers) {
    LevelId id;
    id.other = true;
    id.level = n;
    out.push_back(id);
  }
  return out;
}

namespace {
/// The game's own executable, headless, with the script: true when its trace says "complete".
bool GameCompletes(const std::string& game, const LevelId& id, const std::filesystem::path& script, ViewSize view,
                   const std::filesystem::path& userDir, unsigned long long seed, long frames) {
  std::error_code ec;
  std::filesystem::remove_all(userDir, ec);
  std::filesystem::create_directories(userDir, ec);
  const std::string command = "'" + game + "' --headless --size " + std::to_string(view.width) + "x" +
                              std::to_string(view.height) + " --mode other --level " +
                              std::to_string(id.level) +
                              " --seed " + std::to_string(seed) + " --userdir '" + userDir.string() + "' --frames " +
                              std::to_string(frames) + " --trace --input '" +
                              std::filesystem::absolute(script).string() + "' 2>/dev/null";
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
  return complete;
}
}  // namespace

bool ReplayStored(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                  const std::filesystem::path& dir, const std::string& game, const BotLimits& limits,
                  std::string& line) {
  const std::filesystem::path file = dir / (id.Name() + ".input");
  std::ifstream in(file);
  if (!in) {
    line = id.Name() + ": NOT completed (no stored script " + file.string() + ")";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // No winning script is longer than the search's limit; a minute of standing after it is slack.
  const long limit = limits.maxFrames;
  long frames = 0;
  if (!ReplayScript(assets, prefsDir, id, text.str(), limits.seed, limits.view, limit, &frames)) {
    line = id.Name() + ": NOT completed (its stored script " + file.string() +
           " no longer reaches the end: the map changed? search again with lumbro_bot --out " + dir.string() + " o" +
           std::to_string(id.level) + ")";
    return false;
  }
  if (!game.empty() && !GameCompletes(game, id, file, limits.view, prefsDir / "game", limits.seed, frames + 60)) {
    line = id.Name() + ": NOT completed (the game's executable does not reach the end with " + file.string() + ")";
    return false;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, ": completed by its stored script in %ld frames (%.1f s of play)", frames,
                static_cast<double>(frames) / 60.0);
  line = id.Name() + buf;
  return true;
}

}  // namespace lumbro::bot

