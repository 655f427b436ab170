#pragma once
// Starting a level by mode: the one way the command line, the automated player, the behaviour
// tests and the benchmarks put a level in play.
#include <string>

#include "game/core/GameTypes.h"

namespace lumbro {

struct GameWorld;

/// The level to start, as the command line names it.
struct LevelChoice {
  GameMode mode = kModeClassic;
  int world = 0;        ///< classic only; 0: world 1, or the stored progress (see level)
  int level = 0;        ///< 0: level 1; a classic start naming no world, level or map file takes the stored ones
  std::string mapPath;  ///< a designer's map file, played in place of the level's own
};

/// Sets the map's mode, world and level from the choice, gives the in-game page the captions of
/// the mode and plays the level. Returns the load error, empty when the level is in play.
std::string StartLevel(const GameWorld& world, const LevelChoice& choice);

}  // namespace lumbro
