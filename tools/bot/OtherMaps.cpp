#include "tools/bot/OtherMaps.h"

#include <cstdio>

namespace lumbro::bot {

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

std::vector<LevelId> OtherMaps() {
  std::vector<LevelId> out;
  for (int n = 1; n <= kShippedOtherMaps; ++n) {
    LevelId id;
    id.other = true;
    id.level = n;
    out.push_back(id);
  }
  return out;
}

}  // namespace lumbro::bot
