/*
 * Copies a LevelChoice into the map's fields, has the map play, and returns the load error it
 * leaves.
 */
#include "game/core/LevelStart.h"

#include "game/core/GameScene.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {

std::string StartLevel(const GameWorld& world, const LevelChoice& choice) {
  GameMap& map = *world.map;
  map.Mode = choice.mode;
  const int level = choice.level > 0 ? choice.level : 1;
  if (choice.mode == kModeClassic) {
    world.manager->LoadInfor();  // the stored world and level, unless the choice names them
    // One named part replaces the stored progress entirely: level 3 alone gives world 1 level 3,
    // and a map path alone gives world 1 level 1.
    if (choice.world > 0 || choice.level > 0 || !choice.mapPath.empty()) {
      map.Map = choice.world > 0 ? choice.world : 1;
      map.Level = level;
    }
  } else {
    map.Level = level;
  }
  if (world.page) world.page->ApplyModeCaptions();
  map.MapFileOverride = choice.mapPath;
  map.Play();
  // The override serves this one Play and must not carry over to later ones.
  map.MapFileOverride.clear();
  return map.LastLoadError;
}

}  // namespace lumbro
