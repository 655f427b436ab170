#include "game/prefabs/HazardPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameTypes.h"
#include "game/enemies/GunBullet.h"
#include "game/items/BasicItem.h"
#include "game/level/Pipe.h"
#include "game/level/TutorialBox.h"

namespace lumbro {
namespace {

constexpr const char* kSheet = "Hazards/hazards";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Frames of Hazards/hazards (counted from 0).
enum Frame : int { kSpikes = 0, kFireball = 1, kFireAnchor = 2, kGun = 3, kGunBullet = 4, kLiftBar = 5 };

// The fire bar's chain: balls this far apart along the arm, the first on the anchor.
constexpr int kFireBalls = 5;
constexpr float kFireBallStep = 0.25f;
constexpr float kFireBallRadius = 0.11f;
// The lift shaft shows its bars this far apart.
constexpr int kLiftBars = 3;
constexpr float kLiftBarStep = 3.f;

// Null without the game's assets (a bare test scene): the objects then simply draw nothing.
const eng::Sprite* HazardSprite(int frame) {
  auto* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(kSheet) : nullptr;
  if (!sheet || frame >= static_cast<int>(sheet->sprites.size())) return nullptr;
  return &sheet->sprites[static_cast<size_t>(frame)];
}

eng::GameObject& NewObject(eng::Scene& scene, const char* name) {
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  return go;
}

void AddSprite(eng::GameObject& go, int frame) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.SetSprite(HazardSprite(frame));
}

// Hurting parts are triggers on the hazard layer: the hero's contact probe finds them by overlap
// and its tag rules do the harm. The stomp probe sees them too but acts on no "FireRotate" tag,
// so landing on spikes is a touch like any other, not a stomp.
eng::BoxCollider2D& AddHurtBox(eng::GameObject& go, eng::Vec2 size, eng::Vec2 offset = {0, 0}) {
  go.SetLayer(Layers::Hazard);
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(size);
  box.SetOffset(offset);
  box.SetTrigger(true);
  return box;
}

eng::GameObject& BuildSpikes(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "BayChong");
  go.SetTag(std::string(Tags::FireRotate));
  AddSprite(go, kSpikes);
  // The spikes stand on the floor of their tile: the lower 0.3 of it.
  AddHurtBox(go, {0.5f, 0.3f}, {0, -0.13f});
  go.AddComponent<BasicItem>(eng::kHookNone);
  return go;
}

eng::GameObject& AddFireball(eng::Scene& scene, eng::Transform& parent, const char* name, eng::Vec3 local) {
  eng::GameObject& ball = scene.CreateObject(name, &parent);
  ball.transform().SetLocalPosition(local);
  ball.SetLayer(Layers::Hazard);
  ball.SetTag(std::string(Tags::FireRotate));
  auto& sr = ball.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.sortingOrder = 1;  // over the anchor
  sr.SetSprite(HazardSprite(kFireball));
  auto& circle = ball.AddComponent<eng::CircleCollider2D>();
  circle.SetRadius(kFireBallRadius);
  circle.SetTrigger(true);
  return ball;
}

// An anchor block with an arm of fireballs; the arm ("Arm") is what turns.
eng::GameObject& BuildFireRotate(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "FireRotate");
  go.SetTag(std::string(Tags::FireRotate));
  AddSprite(go, kFireAnchor);
  eng::GameObject& arm = scene.CreateObject("Arm", &go.transform());
  for (int i = 0; i < kFireBalls; ++i)
    AddFireball(scene, arm.transform(), "Fireball", {static_cast<float>(i) * kFireBallStep, 0, 0});
  go.AddComponent<BasicItem>(eng::kHookNone);
  return go;
}

// The fireball that leaps out of a gap ("Fireball", the part that moves).
eng::GameObject& BuildFireUpDown(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "FireUpDown");
  AddFireball(scene, go.transform(), "Fireball", {0, 0, 0});
  go.AddComponent<BasicBox>(eng::kHookNone);
  return go;
}

// A lift shaft: bars the hero stands on, one above the other.
eng::GameObject& BuildBarUpDown(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "BarUpDown");
  for (int i = 0; i < kLiftBars; ++i) {
    eng::GameObject& bar = scene.CreateObject("Bar" + std::to_string(i), &go.transform());
    bar.transform().SetLocalPosition({0, static_cast<float>(i) * kLiftBarStep, 0});
    bar.SetLayer(Layers::Ground);
    bar.SetTag(std::string(Tags::Ground));
    auto& sr = bar.AddComponent<eng::SpriteRenderer>();
    sr.sortingLayer = SortingLayers::Objects;
    sr.SetSprite(HazardSprite(kLiftBar));
    bar.AddComponent<eng::BoxCollider2D>().SetSize({kClassicTileSize, 0.16f});
  }
  go.AddComponent<BasicBox>(eng::kHookNone);
  return go;
}

// A gun: solid like the ground (the hero stands on it, the head probe never bumps it), with its
// muzzle ("Muzzle") on the left where the bullets start.
eng::GameObject& BuildGun(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Gun");
  go.SetLayer(Layers::Ground);
  go.SetTag(std::string(Tags::Ground));
  AddSprite(go, kGun);
  go.AddComponent<eng::BoxCollider2D>().SetSize({0.48f, kClassicTileSize});
  eng::GameObject& muzzle = scene.CreateObject("Muzzle", &go.transform());
  muzzle.transform().SetLocalPosition({-0.24f, 0.1f, 0});
  go.AddComponent<BasicBox>(eng::kHookNone);
  return go;
}

// A bullet placed in the level. It hurts on touch and can be stomped; it waits where it is
// placed (no gravity) until something sets it flying.
eng::GameObject& BuildGunBullet2(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "GunBullet2");
  go.SetTag(std::string(Tags::GunBullet));
  AddSprite(go, kGunBullet);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFixedRotation(true);
  AddHurtBox(go, {0.38f, 0.2f});
  go.AddComponent<GunBullet>(eng::kHookNone);
  return go;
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

void RegisterHazardPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"BayChong", BuildSpikes},
      {"FireRotate", BuildFireRotate},
      {"FireUpDown", BuildFireUpDown},
      {"BarUpDown", BuildBarUpDown},
      {"Gun", BuildGun},
      {"GunBullet2", BuildGunBullet2},
      {"LimitMonster", BuildLimitMonster},
      {"Pipe", BuildPipe},
      {"HuongDan", BuildHuongDan},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
