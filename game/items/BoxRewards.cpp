/*
 * Hands out box prizes by passing each request to the play state or the effect spawner. Both are
 * looked up on every call, so a scene without them simply gives nothing.
 */
#include "game/items/BoxRewards.h"

#include "game/hero/PlayerController.h"
#include "game/level/EffectSpawner.h"
#include "game/play/ManagerController.h"

namespace lumbro {

// A zero amount skips its call: GiveCoins(1, 0) adds one coin and leaves the score untouched.
void GiveCoins(int coins, int points) {
  auto* manager = ManagerController::Instance;
  if (!manager) return;
  if (coins) manager->AddCoin(coins);
  if (points) manager->AddScore(points);
}

void ReleaseCoinBonus(float x, float y) {
  if (auto* effects = EffectSpawner::Instance) effects->CreateCoinBonus(x, y);
}

void ShowScore(float x, float y, const char* text) {
  if (auto* effects = EffectSpawner::Instance) effects->CreateScoreText(x, y, text);
}

void ReleasePowerUp(float x, float y) {
  auto* effects = EffectSpawner::Instance;
  if (!effects) return;
  // With no hero in the scene the prize falls back to the mushroom.
  const auto* hero = PlayerController::Instance;
  if (hero && hero->IsBig())
    effects->CreateFireItem(x, y);
  else
    effects->CreateMushroom(x, y);
}

// The signature matches the release pointer that OpenOnce takes, so boxes can pass this function
// directly.
void ReleaseExtraLife(float x, float y) {
  if (auto* effects = EffectSpawner::Instance) effects->CreateMushroomLive(x, y);
}

void ReleaseStar(float x, float y) {
  if (auto* effects = EffectSpawner::Instance) effects->CreateStar(x, y);
}

}  // namespace lumbro
