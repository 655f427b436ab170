#include "game/prefabs/BossPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Boss1.h"
#include "game/enemies/BossBullet1.h"
#include "game/enemies/BossBullet2.h"
#include "game/enemies/BossScripts.h"

namespace lumbro {
namespace {

// The walking bosses: a body a little narrower than two of the classic tiles, centred on the
// object (the patrol's wall ray runs from the centre at half the body's height).
constexpr eng::Vec2 kWalkerBody{0.8f, 0.88f};
// The scripted boss stands on its object's origin; its side probe reaches 0.28 from the
// centre line, so its body is one classic tile wide.
constexpr eng::Vec2 kHopperBody{0.56f, 0.8f};
constexpr float kStraightShotRadius = 0.1f;
constexpr float kLobbedShotRadius = 0.12f;
constexpr const char* kShotSheet = "Monsters/bossshots";
enum ShotFrame : int { kStraightShot = 0, kLobbedShot = 1 };

// Bosses find the hero by his queries, never by pushing; shots meet only what removes them:
// the ground, the fall-out zone and the activation zone.
void SetBossLayers(eng::Scene& scene) {
  KeepMonstersOffBodies(scene);
  auto& world = eng::PhysicsWorld::Of(scene);
  for (int layer :
       {Layers::Default, Layers::Box, Layers::Coin, Layers::Monster, Layers::Finish, Layers::Player, Layers::PipeSensor,
        Layers::Item, Layers::Hazard, Layers::Limit, Layers::HeroShot, Layers::BossShot})
    world.SetLayerCollision(Layers::BossShot, layer, false);
  world.SetLayerCollision(Layers::BossShot, Layers::Ground, true);
  world.SetLayerCollision(Layers::BossShot, Layers::Zone, true);
  world.SetLayerCollision(Layers::Wake, Layers::BossShot, true);
}

eng::GameObject& BuildWalkingBoss(eng::Scene& scene, const char* name, const char* sheet, int hp, int speed) {
  SetBossLayers(scene);
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  go.SetTag(std::string(Tags::Boss));
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetFixedRotation(true);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(kWalkerBody);
  eng::SpriteAnimation& look = AddLook(go, eng::AssetStore::Instance(), sheet);
  auto& boss = go.AddComponent<Boss1>();
  boss.Hp = hp;
  boss.MoveSpeed = speed;
  boss.BossAnimator = &look;
  boss.BossTransform = &go.transform();
  boss.Render = go.GetComponent<eng::SpriteRenderer>();
  boss.BossCollider = &box;
  return go;
}

// A shot: a trigger on the shots' layer, tagged like the fire bars so that touching it hurts
// the hero as they do (his stomp probe has no rule for the tag).
eng::GameObject& NewShot(eng::Scene& scene, const char* name, int frame, float radius, eng::BodyType type) {
  SetBossLayers(scene);
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  go.SetLayer(Layers::BossShot);
  go.SetTag(std::string(Tags::FireRotate));
  auto& body = go.AddComponent<eng::Rigidbody2D>();  // dynamic or kinematic: the zones report it
  body.SetBodyType(type);
  auto& circle = go.AddComponent<eng::CircleCollider2D>();
  circle.SetRadius(radius);
  circle.SetTrigger(true);
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.sortingOrder = 2;  // over the boss that throws it
  auto* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(kShotSheet) : nullptr;
  if (sheet && frame < static_cast<int>(sheet->sprites.size()))
    sr.SetSprite(&sheet->sprites[static_cast<size_t>(frame)]);
  return go;
}

eng::GameObject& BuildStraightShot(eng::Scene& scene) {
  // Kinematic: it is moved in code and nothing pushes it.
  eng::GameObject& go = NewShot(scene, "BossBullet1", kStraightShot, kStraightShotRadius, eng::BodyType::Kinematic);
  auto& shot = go.AddComponent<BossBullet1>();
  shot.BulletTransform = &go.transform();
  shot.Speed = 4;
  shot.Render = go.GetComponent<eng::SpriteRenderer>();
  return go;
}

eng::GameObject& BuildLobbedShot(eng::Scene& scene) {
  eng::GameObject& go = NewShot(scene, "BossBullet2", kLobbedShot, kLobbedShotRadius, eng::BodyType::Dynamic);
  auto& shot = go.AddComponent<BossBullet2>();
  shot.Rigid = go.GetComponent<eng::Rigidbody2D>();
  return go;
}

}  // namespace

void RegisterBossPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"Boss1", [](eng::Scene& s) -> eng::GameObject& { return BuildWalkingBoss(s, "Boss1", "Monsters/boss1", 5, 1); }},
      // The second one walks twice as fast and takes one stomp more.
      {"Boss2", [](eng::Scene& s) -> eng::GameObject& { return BuildWalkingBoss(s, "Boss2", "Monsters/boss2", 6, 2); }},
      {"BossBullet1", BuildStraightShot},
      {"BossBullet2", BuildLobbedShot},
  };
  RegisterMissing(registry, templates);
}

void BuildBossScene(eng::Scene& scene, eng::AssetStore* assets) {
  SetBossLayers(scene);
  // Hidden from the start: the level builder switches it on where a level places it.
  eng::GameObject& go = scene.CreateObject("BossScripts");
  go.SetActive(false);
  go.SetLayer(Layers::Monster);
  go.SetTag(std::string(Tags::Monster));
  // Kinematic: its hops and patrol move it in code; nothing falls or pushes it.
  go.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType::Kinematic);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(kHopperBody);
  box.SetOffset({0, kHopperBody.y * 0.5f});
  box.SetTrigger(true);  // the hero's probes find it; it pushes no one
  eng::SpriteAnimation& look = AddLook(go, assets, "Monsters/bossscripts");
  auto& boss = go.AddComponent<BossScripts>();
  boss.TransformMonster = &go.transform();
  boss.Render = go.GetComponent<eng::SpriteRenderer>();
  boss.MonsterAnimator = &look;
  boss._render = boss.Render;
  boss._collider = &box;
}

}  // namespace lumbro
