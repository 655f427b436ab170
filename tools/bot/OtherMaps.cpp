#include "tools/bot/OtherMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

}  // namespace lumbro::bot

