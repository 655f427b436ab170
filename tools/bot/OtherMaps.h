#pragma once
// The other maps for the automated player: their names on its command line and the list of the
// shipped ones. What the search does differently there (one life, ground that climbs and sinks,
// platforms to wait for) is told by LevelId::other.
#include <string>
#include <vector>

#include "tools/bot/LevelRun.h"

namespace lumbro::bot {

/// The shipped other maps, 1 up to the last one in assets/OtherMaps.
inline constexpr int kShippedOtherMaps = 20;

/// "o4": other map 4. False for anything else.
bool ParseOtherMap(const std::string& text, LevelId& id);
/// Every shipped other map, in order.
std::vector<LevelId> OtherMaps();

}  // namespace lumbro::bot
