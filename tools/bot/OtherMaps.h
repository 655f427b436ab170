#pragma once
// The other maps for the automated player: their names on its command line and the list of the
// shipped ones. What the search does differently there (one life, ground that climbs and sinks,
// platforms to wait for) is told by LevelId::other.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/bot/LevelBot.h"
#include "tools/bot/LevelRun.h"

namespace eng {
class AssetStore;
}

namespace lumbro::bot {

/// A move of the search: keys frame by frame; `jumps` when it presses the jump key.
struct Move {
  const char* name;
  std::vector<uint8_t> keys;
  bool jumps = false;
};
/// The moves the other maps need besides the classic ones: a jump held long enough to take a
/// spring's whole throw, and waits long enough for a platform to come back.
const std::vector<Move>& OtherMapMoves();

/// What a unit of height above the start is worth to the search, in units of way towards the
/// flag: the other maps climb walls on lifts, zigzags and springs that lead nowhere across.
/// 0.5, or LUMBRO_BOT_CLIMB from the environment (a map of long climbs searches better with 1).
float OtherMapClimbWorth();

/// "o4": other map 4. False for anything else.
bool ParseOtherMap(const std::string& text, LevelId& id);
/// Every shipped other map, in order: each OtherMaps/levelN.json, by N.
std::vector<LevelId> OtherMaps(const std::filesystem::path& assetDir);

}  // namespace lumbro::bot
