/*
 * Puts pooled copies of registered templates into the running level for callers that reach it
 * through Instance, which Awake sets. Most Create calls go through SpawnInLevel; those that need
 * another parent go to SpawnAt directly. Items and score texts take a second step: the component
 * found on the new copy is initialised, and a copy without that component simply stays as spawned.
 */
#include "game/level/EffectSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "game/hero/PlayerController.h"
#include "game/items/CoinBonus.h"
#include "game/items/ItemSound.h"
#include "game/items/Mushroom.h"
#include "game/items/ScoreText.h"
#include "game/items/Star.h"
#include "game/level/TemplateNames.h"

namespace lumbro {

EffectSpawner* EffectSpawner::Instance = nullptr;

void EffectSpawner::Awake() { Instance = this; }

void EffectSpawner::OnDestroy() {
  // A spawner that woke later has already taken over Instance, so destroying the older one must
  // not clear it.
  if (Instance == this) Instance = nullptr;
}

eng::GameObject* EffectSpawner::SpawnAt(std::string_view templateName, eng::Transform* parent, eng::Vec3 position,
                                        bool worldPosition) {
  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  // Looked up first because Spawn returns a reference and so has no null to give back for an
  // unknown name.
  if (!pool.Registry().Find(templateName)) return nullptr;
  return &pool.Spawn(templateName, parent, position, worldPosition);
}

eng::GameObject* EffectSpawner::SpawnInLevel(std::string_view templateName, float x, float y) {
  return SpawnAt(templateName, m_mapRoot, {x, y, 0}, true);
}

void EffectSpawner::CreateHitGroundEffect(float x, float y) {
  PlayerController* hero = PlayerController::Instance;
  if (!hero) return;
  if (eng::GameObject* fx = SpawnAt(Templates::HitGroundEffect, nullptr, {x, y, 0}, true))
    fx->transform().SetParent(hero->PlayerTransform, true);
}

void EffectSpawner::CreateHitCoinEffect(float x, float y) { SpawnInLevel(Templates::HitCoinEffect, x, y); }

void EffectSpawner::CreateCoinEffectFollowPlayer(float /*x*/, float /*y*/, eng::Transform* parent) {
  // With worldPosition false the zero vector is an offset from parent, not the world origin.
  SpawnAt(Templates::CoinEffectFollowPlayer, parent, {0, 0, 0}, false);
}

void EffectSpawner::CreateCoinBonus(float x, float y) {
  if (auto* go = SpawnInLevel(Templates::CoinBonus, x, y))
    if (auto* bonus = go->GetComponent<CoinBonus>()) bonus->Init(x, y);
}

void EffectSpawner::CreateScoreText(float x, float y, const std::string& score) {
  if (auto* go = SpawnInLevel(Templates::ScoreText, x, y))
    if (auto* text = go->GetComponent<ScoreText>()) text->Init(score);
}

void EffectSpawner::CreateMushroom(float x, float y) {
  if (auto* go = SpawnInLevel(Templates::Mushroom, x, y))
    if (auto* mushroom = go->GetComponent<Mushroom>()) mushroom->Init();
  // Outside both ifs, so the sound plays even when no mushroom could be spawned.
  PlayItemSound(ItemSound::MushroomAppear);
}

void EffectSpawner::CreateFireItem(float x, float y) {
  // The fire item carries the same Mushroom component as the mushrooms, but is started through
  // Init2 instead of Init.
  if (auto* go = SpawnInLevel(Templates::FireItem, x, y))
    if (auto* item = go->GetComponent<Mushroom>()) item->Init2();
}

void EffectSpawner::CreateMushroomLive(float x, float y) {
  if (auto* go = SpawnInLevel(Templates::MushroomLive, x, y))
    if (auto* mushroom = go->GetComponent<Mushroom>()) mushroom->Init();
}

void EffectSpawner::CreateStar(float x, float y) {
  if (auto* go = SpawnInLevel(Templates::Star, x, y))
    if (auto* star = go->GetComponent<Star>()) star->Init();
}

void EffectSpawner::CreateBrickBreakEffect(float x, float y) { SpawnInLevel(Templates::BrickBreakEffect, x, y); }

void EffectSpawner::CreateHitMushroomEffect() {
  PlayerController* hero = PlayerController::Instance;
  // The offset below is relative to the hero, so without his transform there is no place for the
  // effect.
  if (!hero || !hero->PlayerTransform) return;
  SpawnAt(Templates::HitMushroomEffect, hero->PlayerTransform, {0, 0.3f, 0}, false);
}

void EffectSpawner::CreatePlayerBulletKillMonsterEffect(float x, float y) {
  SpawnInLevel(Templates::PlayerBulletKillMonsterEffect, x, y);
}

}  // namespace lumbro
