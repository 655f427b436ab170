// The spawners other objects call while a level is played: pickups out of boxes, score texts and
// the small effects. Copies go under the map root (so the level reset collects them) unless they
// follow the hero.
#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "game/hero/PlayerController.h"
#include "game/items/CoinBonus.h"
#include "game/items/ItemSound.h"
#include "game/items/Mushroom.h"
#include "game/items/ScoreText.h"
#include "game/items/Star.h"
#include "game/level/GameMap.h"
#include "game/level/TemplateNames.h"

namespace lumbro {

namespace {
// A template that is not registered gives nothing: the game runs on without that object.
eng::GameObject* SpawnAt(eng::ObjectPool& pool, std::string_view name, eng::Transform* parent, eng::Vec3 position,
                         bool worldPosition) {
  if (!pool.Registry().Find(name)) return nullptr;
  return &pool.Spawn(name, parent, position, worldPosition);
}
}  // namespace

void GameMap::CreateHitCoinEffect(float x, float y) {
  SpawnAt(Pool(), Templates::HitCoinEffect, GameMapTransform, {x, y, 0}, true);
}

void GameMap::CreateCoinEffectFollowPlayer(float /*x*/, float /*y*/, eng::Transform* parent) {
  SpawnAt(Pool(), Templates::CoinEffectFollowPlayer, parent, {0, 0, 0}, false);
}

void GameMap::CreateCoinBonus(float x, float y) {
  if (auto* go = SpawnAt(Pool(), Templates::CoinBonus, GameMapTransform, {x, y, 0}, true))
    if (auto* bonus = go->GetComponent<lumbro::CoinBonus>()) bonus->Init(x, y);
}

void GameMap::CreateScoreText(float x, float y, const std::string& score) {
  if (auto* go = SpawnAt(Pool(), Templates::ScoreText, GameMapTransform, {x, y, 0}, true))
    if (auto* text = go->GetComponent<lumbro::ScoreText>()) text->Init(score);
}

void GameMap::CreateMushroom(float x, float y) {
  if (auto* go = SpawnAt(Pool(), Templates::Mushroom, GameMapTransform, {x, y, 0}, true))
    if (auto* mushroom = go->GetComponent<lumbro::Mushroom>()) mushroom->Init();
  PlayItemSound(ItemSound::MushroomAppear);
}

void GameMap::CreateFireItem(float x, float y) {
  if (auto* go = SpawnAt(Pool(), Templates::FireItem, GameMapTransform, {x, y, 0}, true))
    if (auto* item = go->GetComponent<lumbro::Mushroom>()) item->Init2();
}

void GameMap::CreateMushroomLive(float x, float y) {
  if (auto* go = SpawnAt(Pool(), Templates::MushroomLive, GameMapTransform, {x, y, 0}, true))
    if (auto* mushroom = go->GetComponent<lumbro::Mushroom>()) mushroom->Init();
}

void GameMap::CreateStar(float x, float y) {
  if (auto* go = SpawnAt(Pool(), Templates::Star, GameMapTransform, {x, y, 0}, true))
    if (auto* star = go->GetComponent<lumbro::Star>()) star->Init();
}

void GameMap::CreateBrickBreakEffect(float x, float y) {
  SpawnAt(Pool(), Templates::BrickBreakEffect, GameMapTransform, {x, y, 0}, true);
}

void GameMap::CreateHitMushroomEffect() {
  auto* hero = PlayerController::Instance;
  if (!hero || !hero->PlayerTransform) return;
  SpawnAt(Pool(), Templates::HitMushroomEffect, hero->PlayerTransform, {0, 0.3f, 0}, false);
}

void GameMap::CreatePlayerBulletKillMonsterEffect(float x, float y) {
  SpawnAt(Pool(), Templates::PlayerBulletKillMonsterEffect, GameMapTransform, {x, y, 0}, true);
}

}  // namespace lumbro
