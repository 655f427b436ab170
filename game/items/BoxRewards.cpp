#include "game/items/BoxRewards.h"

#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"

namespace lumbro {

void GiveCoins(int coins, int points) {
  auto* manager = ManagerController::Instance;
  if (!manager) return;
  if (coins) manager->AddCoin(coins);
  if (points) manager->AddScore(points);
}

void ReleaseCoinBonus(float x, float y) {
  if (auto* map = GameMap::Instance) map->CreateCoinBonus(x, y);
}

void ShowScore(float x, float y, const char* text) {
  if (auto* map = GameMap::Instance) map->CreateScoreText(x, y, text);
}

void ReleasePowerUp(float x, float y) {
  auto* map = GameMap::Instance;
  if (!map) return;
  const auto* hero = PlayerController::Instance;
  if (hero && hero->IsBig())
    map->CreateFireItem(x, y);
  else
    map->CreateMushroom(x, y);
}

void ReleaseExtraLife(float x, float y) {
  if (auto* map = GameMap::Instance) map->CreateMushroomLive(x, y);
}

void ReleaseStar(float x, float y) {
  if (auto* map = GameMap::Instance) map->CreateStar(x, y);
}

}  // namespace lumbro
