#include "game/prefabs/HeroPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerBullet.h"

namespace lumbro {
namespace {

constexpr const char* kSheet = "Hero/fireball";
// Frames of Hero/fireball (counted from 0): four turns of the spin, then an ember.
constexpr int kFirstSpinFrame = 0, kEmberFrame = 4;
// A little inside the drawn ball (8 art pixels across, its outline included), so it visibly
// touches what stops it.
constexpr float kRadius = 0.14f;
constexpr int kLayerCount = 32;

// Fire balls find floors, walls and targets by queries; their bodies only ever bounce on the
// ground and on boxes. Anything else would be pushed (monsters, pickups, other balls) or would
// make a ball stick (zones, sensors).
void KeepShotsOffBodies(eng::Scene& scene) {
  auto& world = eng::PhysicsWorld::Of(scene);
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (layer != Layers::Ground && layer != Layers::Box) world.SetLayerCollision(Layers::HeroShot, layer, false);
}

// Null without the game's assets (a bare test scene): the ball then simply draws nothing.
const eng::SpriteSheet* Sheet() {
  auto* assets = eng::AssetStore::Instance();
  return assets ? assets->LoadSheet(kSheet) : nullptr;
}
const eng::Sprite* Frame(int frame) {
  const eng::SpriteSheet* sheet = Sheet();
  if (!sheet || frame >= static_cast<int>(sheet->sprites.size())) return nullptr;
  return &sheet->sprites[static_cast<size_t>(frame)];
}

eng::SpriteRenderer& AddBall(eng::Scene& scene, eng::GameObject& go) {
  eng::GameObject& look = scene.CreateObject("Ball", &go.transform());
  auto& sr = look.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Effects;
  sr.sortingOrder = 1;
  sr.SetSprite(Frame(kFirstSpinFrame));
  auto* assets = eng::AssetStore::Instance();
  look.AddComponent<eng::SpriteAnimation>().set = assets ? assets->LoadAnimations(kSheet) : nullptr;
  return sr;
}

// Small embers rising from where the ball has just been; drawn behind it.
void AddFlames(eng::Scene& scene, eng::GameObject& go, PlayerBullet& bullet) {
  eng::GameObject& flame = scene.CreateObject("Flame", &go.transform());
  for (eng::ParticleBurst*& slot : bullet.FireEffect) {
    auto& burst = flame.AddComponent<eng::ParticleBurst>();
    burst.sortingLayer = SortingLayers::Effects;
    burst.sortingOrder = 0;
    burst.sprite = Frame(kEmberFrame);
    burst.count = 2;
    burst.lifetime = 0.18f;
    burst.speedMin = 0.2f;
    burst.speedMax = 0.6f;
    burst.direction = 90;
    burst.spread = 140;
    burst.gravity = 1.5f;  // flames rise
    burst.startSize = 0.3f;
    burst.endSize = 0.1f;
    slot = &burst;
  }
}

eng::GameObject& BuildPlayerBullet(eng::Scene& scene) {
  KeepShotsOffBodies(scene);
  eng::GameObject& go = scene.CreateObject("PlayerBullet");
  go.SetActive(false);
  go.SetLayer(Layers::HeroShot);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetFixedRotation(true);
  body.SetGravityScale(PlayerBullet::kGravityScale);
  go.AddComponent<eng::CircleCollider2D>().SetRadius(kRadius);
  auto& bullet = go.AddComponent<PlayerBullet>();
  bullet.BulletTransform = &go.transform();
  bullet.BulletRigidbody = &body;
  bullet.Render = &AddBall(scene, go);
  AddFlames(scene, go, bullet);
  return go;
}

}  // namespace

void RegisterHeroPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"PlayerBullet", BuildPlayerBullet},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
