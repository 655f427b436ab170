#include "game/prefabs/WildMonsterPrefabs.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Monster4.h"
#include "game/enemies/Monster4Detect.h"
#include "game/enemies/Monster5.h"
#include "game/enemies/Monster6.h"
#include "game/enemies/Monster8.h"
#include "game/enemies/Monster9.h"
#include "game/enemies/SpawnFish.h"
#include "game/prefabs/Prefabs.h"

namespace lumbro {
namespace {

constexpr float kTile = kClassicTileSize;

// The plant's marker sits in the cell above the left half of its pipe: the plant stands on the
// middle of the pipe's rim, half a tile right of and half a tile below the cell's centre.
constexpr eng::Vec3 kPlantFoot{kTile * 0.5f, -kTile * 0.5f, 0};
// Its bite: narrower than the bulb, from a little above the rim to the top of the head.
constexpr eng::Vec2 kPlantBite{0.4f, 0.8f};
// Near the pipe: a tile either side of it, from two tiles under the rim (a hero on the ground
// beside a short pipe) to three above it (one on the rim).
constexpr eng::Vec2 kPlantNear{4 * kTile, 5 * kTile};
constexpr float kPlantNearMiddle = 0.5f * kTile;

eng::GameObject& NewMonsterObject(eng::Scene& scene, const char* name, eng::Vec2 size, bool trigger) {
  KeepMonstersOffBodies(scene);
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  go.SetTag(std::string(Tags::Monster));
  go.AddComponent<eng::Rigidbody2D>().SetFixedRotation(true);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  return go;
}

template <class Kind>
Kind& Dress(eng::GameObject& go, const char* sheet) {
  Kind& monster = go.AddComponent<Kind>();
  monster._collider = go.GetComponent<eng::BoxCollider2D>();
  monster.MonsterAnimator = &AddLook(go, eng::AssetStore::Instance(), sheet);
  monster._render = go.GetComponent<eng::SpriteRenderer>();
  return monster;
}

eng::GameObject& BuildMonster4(eng::Scene& scene) {
  KeepMonstersOffBodies(scene);
  eng::GameObject& go = scene.CreateObject("Monster4");
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  // Still: its parts' contacts reach the plant through this body.
  go.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType::Kinematic);
  auto& plant = go.AddComponent<Monster4>();

  // The near area meets the hero's body and nothing the hero's probes or fire look for.
  eng::GameObject& near = scene.CreateObject("Near", &go.transform());
  near.SetLayer(Layers::Player);
  near.transform().SetLocalPosition({kPlantFoot.x, kPlantFoot.y + kPlantNearMiddle, 0});
  auto& nearBox = near.AddComponent<eng::BoxCollider2D>();
  nearBox.SetSize(kPlantNear);
  nearBox.SetTrigger(true);

  eng::GameObject& body = scene.CreateObject("Plant", &go.transform());
  body.SetLayer(Layers::Monster);
  body.SetTag(std::string(Tags::Monster));
  body.transform().SetLocalPosition(kPlantFoot);
  auto& bite = body.AddComponent<eng::BoxCollider2D>();
  bite.SetSize(kPlantBite);
  bite.SetOffset({0, kPlantBite.y * 0.5f + 0.08f});
  bite.SetTrigger(true);
  auto& zone = Dress<Monster4Detect>(body, "Monsters/monster4");
  zone.Monster = &plant;
  // Behind the map's tiles, so the pipe hides it while it is down.
  zone._render->sortingLayer = SortingLayers::Tiles;
  zone._render->sortingOrder = -1;
  plant.AttackTransform = &body.transform();
  return go;
}

eng::GameObject& BuildMonster5(eng::Scene& scene) {
  constexpr eng::Vec2 size{0.46f, 0.4f};
  eng::GameObject& go = NewMonsterObject(scene, "Monster5", size, false);
  auto& monster = Dress<Monster5>(go, "Monsters/monster5");
  monster.MonsterRigidbody = go.GetComponent<eng::Rigidbody2D>();
  // Its soles: just inside the ground's skin while it rests, so a touch of ground bounces it.
  eng::GameObject& feet = scene.CreateObject("Feet", &go.transform());
  feet.transform().SetLocalPosition({0, -size.y * 0.5f - 0.012f, 0});
  monster.MonsterTransform = &feet.transform();
  return go;
}

eng::GameObject& BuildMonster6(eng::Scene& scene) {
  // A trigger: it flies through whatever its bobbing meets.
  eng::GameObject& go = NewMonsterObject(scene, "Monster6", {0.48f, 0.3f}, true);
  auto& monster = Dress<Monster6>(go, "Monsters/monster6");
  monster.MonsterRigidbody = go.GetComponent<eng::Rigidbody2D>();
  return go;
}

eng::GameObject& BuildMonster8(eng::Scene& scene) {
  // Made at the size it flies at, so its probe radius is measured as it flies; a trigger, so it
  // leaps out through the bottom row whatever is there.
  eng::GameObject& go = NewMonsterObject(scene, "Monster8", {1.3f, 0.7f}, true);
  go.transform().SetLocalScale({SpawnFish::kFishScale, SpawnFish::kFishScale, 1});
  Dress<Monster8>(go, "Monsters/monster8");
  return go;
}

eng::GameObject& BuildSpawnFish(eng::Scene& scene) {
  eng::GameObject& go = scene.CreateObject("SpawnFish");
  go.SetActive(false);
  auto& spawner = go.AddComponent<SpawnFish>();
  spawner.SpawnFishTranform = &go.transform();
  return go;
}

}  // namespace

void RegisterWildMonsterPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"Monster4", BuildMonster4}, {"Monster5", BuildMonster5},   {"Monster6", BuildMonster6},
      {"Monster8", BuildMonster8}, {"SpawnFish", BuildSpawnFish},
  };
  RegisterMissing(registry, templates);
}

void BuildMonster9Scene(eng::Scene& scene, eng::AssetStore* assets) {
  KeepMonstersOffBodies(scene);
  eng::GameObject& space = scene.CreateObject("Monster9Space");
  eng::GameObject& go = scene.CreateObject("Monster9", &space.transform());
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  go.SetTag(std::string(Tags::Monster));
  // Over the middle of the view, three units above the map's mid-height.
  go.transform().SetLocalPosition({0, 3.f, 0});
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetFixedRotation(true);
  body.SetGravityScale(0);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize({0.7f, 0.44f});
  box.SetTrigger(true);
  auto& flyer = go.AddComponent<Monster9>();
  flyer._collider = &box;
  flyer.MonsterAnimator = &AddLook(go, assets, "Monsters/monster9");
  flyer._render = go.GetComponent<eng::SpriteRenderer>();
  flyer.SpaceTransform = &space.transform();
}

}  // namespace lumbro
