/*
 * Starts, restarts and clears levels by handing the work to the loader that fits Mode, and passes
 * the step to the next level on to LevelProgress. Awake publishes Instance and prepares the root
 * objects and pools. The singletons it calls are checked first, so a scene lacking one skips that
 * part.
 */
#include "game/level/GameMap.h"


#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossScripts.h"
#include "game/enemies/Monster9.h"
#include "game/hero/PlayerController.h"
#include "game/hero/TienProtect.h"
#include "game/level/ClassicLoader.h"
#include "game/level/LevelProgress.h"
#include "game/level/OtherMapsLoader.h"

namespace lumbro {

GameMap* GameMap::Instance = nullptr;

void GameMap::Awake() {
  Instance = this;
  GameMapTransform = &transform();
  WorldObjects = &scene().CreateObject("WorldObjects").transform();
  LevelLoader::CreatePools(eng::ObjectPool::In(scene()));
}

void GameMap::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameMap::Play() {
  // Comes first, so leaving a finished series touches neither the time scale nor the hero.
  if (LevelProgress::Instance && LevelProgress::Instance->LeaveFinishedSeries()) return;
  scene().time().timeScale = 1;
  PlayerController* hero = PlayerController::Instance;
  ClassicLoader* classic = ClassicLoader::Instance;
  switch (Mode) {
    case kModeClassic:
      // Only classic mode carries the hero's size into the level; the other two modes pass false.
      if (hero) hero->ResetPlayer(hero->IsBig());
      if (classic) classic->LoadMap1(Map, Level);
      break;
    case kModeTroll:
      if (hero) hero->ResetPlayer(false);
      if (classic) classic->LoadTrollMap();
      break;
    case kModeOther:
      if (hero) hero->ResetPlayer(false);
      LoadOtherMap(Level);
      break;
    default: break;
  }
}

void GameMap::NextLevel() {
  if (LevelProgress::Instance) LevelProgress::Instance->NextLevel();
}

void GameMap::LoadOtherMap(int level) {
  // Set here as well because callers may come directly, and a later Play must pick the same
  // loader.
  Mode = kModeOther;
  if (OtherMapsLoader::Instance) OtherMapsLoader::Instance->LoadOtherMap(level);
}

void GameMap::ResetMap() { LevelLoader::ResetMap(*this); }

void GameMap::RemoveBoss() {
  if (Monster9::Instance) Monster9::Instance->DeactiveMonster();
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  if (TienProtect::Instance) TienProtect::Instance->gameObject().SetActive(false);
}

}  // namespace lumbro
