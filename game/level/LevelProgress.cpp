/*
 * Moves the shared GameMap state on after a completed level and flags the end of a series;
 * LeaveFinishedSeries later consumes that flag and opens the mode page.
 */
#include "game/level/LevelProgress.h"

#include "engine/core/Log.h"
#include "game/core/GameTypes.h"
#include "game/level/GameMap.h"
#include "game/ui/LevelGridPage.h"
#include "game/ui/PageManager.h"

namespace lumbro {

namespace {
constexpr int kClassicWorlds = 8;
constexpr int kClassicLevelsPerWorld = 4;
constexpr int kOtherMaps = 80;
}  // namespace

LevelProgress* LevelProgress::Instance = nullptr;

void LevelProgress::Awake() { Instance = this; }

void LevelProgress::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LevelProgress::NextLevel() {
  GameMap& map = *m_map;
  map.Level += 1;
  switch (map.Mode) {
    case kModeOther:
      SelectOtherLevel::UpdateMaxLevelPlayed(map.Level);
      // Map 80 is still played; the flag rises when the step gives 81.
      if (map.Level > kOtherMaps) map.IsHoanTat = true;
      break;
    case kModeTroll:
      SelectTrollLevel::UpdateMaxLevelPlayed(map.Level);
      if (map.Level >= NumOfTrollMap) map.IsHoanTat = true;
      break;
    case kModeClassic:
      // World 2 level 4 steps to 5, so world 3 level 1; after world 8 level 4 the world wraps to
      // 1, flagged.
      if (map.Level > kClassicLevelsPerWorld) {
        map.Level = 1;
        map.Map += 1;
        if (map.Map > kClassicWorlds) {
          map.IsHoanTat = true;
          map.Map = 1;
        }
      }
      break;
    default: break;
  }
}

bool LevelProgress::LeaveFinishedSeries() {
  if (!m_map->IsHoanTat) return false;
  // Cleared here so that the next start is not turned away too.
  m_map->IsHoanTat = false;
  // The series is over: the mode page takes over.
  eng::Log::Info("series finished");
  if (PageManager::Instance) PageManager::Instance->ShowPage("ModePage", false);
  return true;
}

}  // namespace lumbro
