#include "game/prefabs/HazardPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Gun.h"
#include "game/enemies/GunBullet.h"
#include "game/enemies/GunBullet2.h"
#include "game/items/BasicItem.h"
#include "game/level/Pipe.h"
#include "game/level/TutorialBox.h"
#include "game/platforms/BarUpDown.h"
#include "game/platforms/BarUpDownItem.h"
#include "game/platforms/FireRotate.h"
#include "game/platforms/FireUpDown.h"
#include "game/platforms/UpDownBar.h"

namespace lumbro {
namespace {

constexpr const char* kSheet = "Hazards/hazards";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kLayerCount = 32;

// First frames of Hazards/hazards (counted from 0); the clips of its .anim.json animate them.
enum Frame : int {
  kSpikes = 0,
  kChainBall = 1,
  kFireAnchor = 2,
  kGun = 3,
  kGunBullet = 4,
  kLiftBar = 5,
  kLeapingFire = 8,
  kPlacedBullet = 11
};

// The fire bar's chain: balls this far apart along the arm, the first on the anchor.
constexpr int kFireBalls = 5;
constexpr float kFireBallStep = 0.25f;
constexpr float kFireBallRadius = 0.11f;
constexpr float kFireChainSpeed = 90.f;  // degrees per second
// The leaping fire: 0.4 s up and 0.4 s down, 3.3 units high (Speed × 4.9 × MaxTime³ / 12).
constexpr float kLeapSpeed = 2.f, kLeapClock = 1.6f;
constexpr float kLeapRadius = 0.16f;
// The lift shaft shows its bars 3 units apart, rising at this speed.
constexpr int kLiftBars = 3;
constexpr float kLiftSpeed = 1.5f;
constexpr float kLiftBarHeight = 0.16f;
// Guns fire every 5 s; bullets fly at this speed.
constexpr float kGunInterval = 5.f;
constexpr float kBulletSpeed = 3.f;
constexpr eng::Vec2 kBulletBox{0.38f, 0.2f};

// Null without the game's assets (a bare test scene): the objects then simply draw nothing.
const eng::Sprite* HazardSprite(int frame) {
  auto* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(kSheet) : nullptr;
  if (!sheet || frame >= static_cast<int>(sheet->sprites.size())) return nullptr;
  return &sheet->sprites[static_cast<size_t>(frame)];
}

// Hazards are found by the hero's queries and meet no other collider; what a sleeping hazard
// or gun needs from the activation zone comes through a sensor that meets only the zone; gun
// bullets meet only the zone; the lift bars' carrying areas meet only the hero's body.
void SetHazardLayers(eng::Scene& scene) {
  auto& world = eng::PhysicsWorld::Of(scene);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    world.SetLayerCollision(Layers::Hazard, layer, false);
    world.SetLayerCollision(Layers::Sensor, layer, layer == Layers::Wake);
    world.SetLayerCollision(Layers::GunShot, layer, layer == Layers::Wake);
    world.SetLayerCollision(Layers::Carrier, layer, layer == Layers::Player);
  }
}

eng::GameObject& NewObject(eng::Scene& scene, const char* name) {
  SetHazardLayers(scene);
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  return go;
}

eng::SpriteRenderer& AddSprite(eng::GameObject& go, int frame, int order = 0) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.sortingOrder = order;
  sr.SetSprite(HazardSprite(frame));
  return sr;
}

// A sprite with the sheet's clips; the component that owns the object plays them.
eng::SpriteRenderer& AddAnimatedSprite(eng::GameObject& go, int frame, int order = 0) {
  eng::SpriteRenderer& sr = AddSprite(go, frame, order);
  auto& anim = go.AddComponent<eng::SpriteAnimation>();
  auto* assets = eng::AssetStore::Instance();
  anim.set = assets ? assets->LoadAnimations(kSheet) : nullptr;
  return sr;
}

eng::BoxCollider2D& AddTrigger(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset = {0, 0}) {
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(size);
  box.SetOffset(offset);
  box.SetTrigger(true);
  return box;
}

// Hurting parts are triggers on the hazard layer: the hero's contact probe finds them by overlap
// and its tag rules do the harm. The stomp probe does not look at this layer, so landing on
// spikes is a touch like any other, and the hero's fire balls fly through.
eng::BoxCollider2D& AddHurtBox(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset = {0, 0}) {
  go.SetLayer(Layers::Hazard);
  go.SetTag(std::string(Tags::FireRotate));
  return AddTrigger(go, size, offset);
}

eng::GameObject& BuildSpikes(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "BayChong");
  AddSprite(go, kSpikes);
  // The spikes stand on the floor of their tile: the lower 0.3 of it.
  AddHurtBox(go, {0.5f, 0.3f}, {0, -0.13f});
  go.AddComponent<BasicItem>(eng::kHookNone);
  return go;
}

// A moving part rides a kinematic body: moving it moves the body, and its colliders go along
// without being rebuilt.
void AddMover(eng::GameObject& go) { go.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType::Kinematic); }

eng::GameObject& AddFireball(eng::Scene& scene, eng::Transform& parent, const char* name, eng::Vec3 local, int frame,
                             float radius) {
  eng::GameObject& ball = scene.CreateObject(name, &parent);
  ball.transform().SetLocalPosition(local);
  ball.SetLayer(Layers::Hazard);
  ball.SetTag(std::string(Tags::FireRotate));
  AddAnimatedSprite(ball, frame, 1);  // over the anchor
  auto& circle = ball.AddComponent<eng::CircleCollider2D>();
  circle.SetRadius(radius);
  circle.SetTrigger(true);
  return ball;
}

// An anchor block with an arm of fireballs; the arm ("Arm") is what turns.
eng::GameObject& BuildFireRotate(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "FireRotate");
  go.SetTag(std::string(Tags::FireRotate));
  AddSprite(go, kFireAnchor);
  eng::GameObject& arm = scene.CreateObject("Arm", &go.transform());
  AddMover(arm);
  for (int i = 0; i < kFireBalls; ++i)
    AddFireball(scene, arm.transform(), "Fireball", {static_cast<float>(i) * kFireBallStep, 0, 0}, kChainBall,
                kFireBallRadius);
  auto& fire = go.AddComponent<FireRotate>();
  fire.FireRotateTransform = &arm.transform();
  fire.Speed = kFireChainSpeed;
  return go;
}

// The fireball that leaps out of a gap ("Fireball", the part that moves); the root's sensor,
// where the leap starts, hears the activation zone.
eng::GameObject& BuildFireUpDown(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "FireUpDown");
  go.SetLayer(Layers::Sensor);
  AddTrigger(go, {kClassicTileSize, kClassicTileSize});
  eng::GameObject& ball = AddFireball(scene, go.transform(), "Fireball", {0, 0, 0}, kLeapingFire, kLeapRadius);
  AddMover(ball);
  auto& fire = go.AddComponent<FireUpDown>();
  fire.Render = ball.GetComponent<eng::SpriteRenderer>();
  fire.FireUpDownTransform = &ball.transform();
  fire.Speed = kLeapSpeed;
  fire.MaxTime = kLeapClock;
  return go;
}

// A lift shaft: bars the hero stands on, one above the other, each with the area on its top
// ("Carry") that takes him along.
eng::GameObject& BuildBarUpDown(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "BarUpDown");
  auto& shaft = go.AddComponent<BarUpDown>();
  shaft.Speed = kLiftSpeed;
  for (int i = 0; i < kLiftBars; ++i) {
    eng::GameObject& bar = scene.CreateObject("Bar" + std::to_string(i), &go.transform());
    bar.transform().SetLocalPosition({0, static_cast<float>(i) * BarUpDown::kSpacing, 0});
    bar.SetLayer(Layers::Ground);
    bar.SetTag(std::string(Tags::Ground));
    AddAnimatedSprite(bar, kLiftBar);
    AddMover(bar);
    bar.AddComponent<eng::BoxCollider2D>().SetSize({kClassicTileSize, kLiftBarHeight});
    bar.AddComponent<BarUpDownItem>();
    eng::GameObject& carry = scene.CreateObject("Carry", &bar.transform());
    carry.SetLayer(Layers::Carrier);
    AddTrigger(carry, {kClassicTileSize, 0.1f}, {0, kLiftBarHeight * 0.5f + 0.05f});
    carry.AddComponent<UpDownBar>();
    shaft.Items.push_back(&bar.transform());
  }
  return go;
}

// A gun: its body ("Body") is solid like the ground (the hero stands on it, the head probe never
// bumps it); the root's sensor hears the activation zone; the muzzle ("Muzzle") on the left is
// where the bullets start.
eng::GameObject& BuildGun(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Gun");
  go.SetLayer(Layers::Sensor);
  AddTrigger(go, {kClassicTileSize, kClassicTileSize});
  eng::SpriteRenderer& look = AddAnimatedSprite(go, kGun);
  eng::GameObject& body = scene.CreateObject("Body", &go.transform());
  body.SetLayer(Layers::Ground);
  body.SetTag(std::string(Tags::Ground));
  body.AddComponent<eng::BoxCollider2D>().SetSize({0.48f, kClassicTileSize});
  eng::GameObject& muzzle = scene.CreateObject("Muzzle", &go.transform());
  muzzle.transform().SetLocalPosition({-0.24f, 0.1f, 0});
  auto& gun = go.AddComponent<Gun>();
  gun.GunRender = &look;
  gun.GunTransfrom = &muzzle.transform();
  gun.TimeAttack = kGunInterval;
  return go;
}

// A bullet: it hurts on touch and can be stomped; it moves by its own hand (no gravity until it
// is stomped) and meets nothing but the activation zone.
template <class Kind>
eng::GameObject& BuildBullet(eng::Scene& scene, const char* name, int frame, eng::Vec3 direct) {
  eng::GameObject& go = NewObject(scene, name);
  go.SetLayer(Layers::GunShot);
  go.SetTag(std::string(Tags::GunBullet));
  eng::SpriteRenderer& look = AddAnimatedSprite(go, frame, 2);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFixedRotation(true);
  eng::BoxCollider2D& box = AddTrigger(go, kBulletBox);
  auto& bullet = go.AddComponent<Kind>();
  bullet.Render = &look;
  bullet.GunBulletRigid = &body;
  bullet.GunBulletTransform = &go.transform();
  bullet.GunBulletCollider = &box;
  bullet.Direct = direct;
  bullet.Speed = kBulletSpeed;
  return go;
}

eng::GameObject& BuildGunBullet(eng::Scene& scene) {
  return BuildBullet<GunBullet>(scene, "GunBullet", kGunBullet, {-1, 0, 0});
}
// Waits where it is placed until the activation zone reaches it.
eng::GameObject& BuildGunBullet2(eng::Scene& scene) {
  return BuildBullet<GunBullet2>(scene, "GunBullet2", kPlacedBullet, {0, 0, 0});
}

// A turn marker for walking monsters: a trigger on a layer of their ground mask (they turn at any
// non-box collider there), which the hero's ground probe skips because it is a trigger. Unseen.
eng::GameObject& BuildLimitMonster(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "LimitMonster");
  go.SetLayer(Layers::Limit);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize({kClassicTileSize, kClassicTileSize});
  box.SetTrigger(true);
  go.AddComponent<BasicItem>(eng::kHookNone);
  return go;
}

// A pipe's sensor area (the pipe itself is drawn by the map's tiles), sized by the builder, and
// the level number shown over an open entry pipe.
eng::GameObject& BuildPipe(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Pipe");
  go.SetLayer(Layers::PipeSensor);
  go.SetTag(std::string(Tags::Pipe));
  go.AddComponent<eng::BoxCollider2D>().SetTrigger(true);
  eng::GameObject& label = scene.CreateObject("Label", &go.transform());
  auto& text = label.AddComponent<eng::TextMesh>();
  auto* assets = eng::AssetStore::Instance();
  text.font = assets ? assets->LoadFont(kFont, 32) : nullptr;
  text.characterSize = 0.32f;
  text.sortingLayer = SortingLayers::Effects;
  label.SetActive(false);
  go.AddComponent<Pipe>().Label = &text;
  return go;
}

// A tutorial sign's area, sized by the builder; nothing of it is drawn.
eng::GameObject& BuildHuongDan(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "HuongDan");
  go.AddComponent<eng::BoxCollider2D>().SetTrigger(true);
  go.AddComponent<TutorialBox>();
  return go;
}

}  // namespace

void MakeTrapArea(eng::GameObject& area) {
  SetHazardLayers(area.scene());
  area.SetName("Trap");
  area.SetLayer(Layers::Hazard);
  area.SetTag(std::string(Tags::FireRotate));
  if (auto* collider = area.GetComponent<eng::Collider2D>()) collider->SetTrigger(true);
  if (auto* sr = area.GetComponent<eng::SpriteRenderer>()) sr->SetEnabled(false);
}

void RegisterHazardPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"BayChong", BuildSpikes},
      {"FireRotate", BuildFireRotate},
      {"FireUpDown", BuildFireUpDown},
      {"BarUpDown", BuildBarUpDown},
      {"Gun", BuildGun},
      {"GunBullet", BuildGunBullet},
      {"GunBullet2", BuildGunBullet2},
      {"LimitMonster", BuildLimitMonster},
      {"Pipe", BuildPipe},
      {"HuongDan", BuildHuongDan},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
