#include "game/prefabs/PlatformPrefabs.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"
#include "game/misc/RotateParticle.h"
#include "game/platforms/Motor.h"
#include "game/platforms/platform_gravity.h"
#include "game/platforms/platform_horizontal.h"
#include "game/platforms/platform_horizontal_big.h"
#include "game/platforms/platform_vertical.h"
#include "game/platforms/platform_zigzag.h"
#include "game/platforms/stand_destroy_block.h"
#include "game/prefabs/Prefabs.h"

namespace lumbro {
namespace {

// Sheets of Platforms/ and their frames (counted from 0).
constexpr const char* kPlatformSheet = "Platforms/platforms";  // 96 x 32 px
enum PlatformFrame : int { kHorizontal = 0, kVertical = 1, kZigzag = 2, kGravity = 3 };
constexpr const char* kBigSheet = "Platforms/platformbig";  // 160 x 32 px
constexpr const char* kCrumbleSheet = "Platforms/crumble";  // 32 x 32 px, the stages in order
constexpr int kCrumbleStages = 4;
constexpr const char* kSawSheet = "Platforms/saw";  // 64 x 64 px

// Sizes in units: the other maps' tiles are 0.32.
constexpr eng::Vec2 kPlatformSize{3 * kOtherTileSize, kOtherTileSize};
constexpr eng::Vec2 kBigSize{5 * kOtherTileSize, kOtherTileSize};
// The area on top that the hero's body enters to ride: from just inside the top face to half
// a tile above it, so a hop off leaves it.
constexpr float kRideDepth = 0.04f, kRideHeight = 0.16f;
constexpr float kSawRadius = 0.27f;
constexpr float kSawTurn = -540.f;  // degrees per second, clockwise

// Null without the game's assets (a bare test scene): the objects then simply draw nothing.
const eng::Sprite* Frame(const char* sheetName, int frame) {
  auto* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(sheetName) : nullptr;
  if (!sheet || frame >= sheet->Count()) return nullptr;
  return &sheet->sprites[static_cast<size_t>(frame)];
}

eng::GameObject& NewObject(eng::Scene& scene, const char* name) {
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  return go;
}

eng::SpriteRenderer& AddSprite(eng::GameObject& go, const eng::Sprite* sprite) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  sr.SetSprite(sprite);
  return sr;
}

// What moves in code and still meets the hero's body: a kinematic body, so a step is one
// placement of the body, never a rebuild of shapes.
void AddMovingBody(eng::GameObject& go) {
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetBodyType(eng::BodyType::Kinematic);
  body.SetFixedRotation(true);
}

// A solid slab the hero (and walkers) stand on, like the ground of the map.
void AddSlab(eng::GameObject& go, eng::Vec2 size) {
  go.SetLayer(Layers::Ground);
  go.SetTag(std::string(Tags::Ground));
  go.AddComponent<eng::BoxCollider2D>().SetSize(size);
}

// The riding area: a trigger on the default layer, where none of the hero's probes look (a
// trigger in the ground mask would make his wall test see a free way).
void AddRideArea(eng::Scene& scene, eng::GameObject& go, eng::Vec2 size) {
  eng::GameObject& top = scene.CreateObject("RideArea", &go.transform());
  top.SetLayer(Layers::Default);
  auto& trigger = top.AddComponent<eng::BoxCollider2D>();
  trigger.SetTrigger(true);
  trigger.SetSize({size.x, kRideDepth + kRideHeight});
  trigger.SetOffset({0, size.y * 0.5f + (kRideHeight - kRideDepth) * 0.5f});
}

template <class Kind>
Kind& BuildRidden(eng::Scene& scene, eng::GameObject& go, eng::Vec2 size, const eng::Sprite* sprite) {
  AddSprite(go, sprite);
  AddMovingBody(go);
  AddSlab(go, size);
  AddRideArea(scene, go, size);
  return go.AddComponent<Kind>();
}

eng::GameObject& BuildHorizontal(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "PlatformHorizontal");
  BuildRidden<platform_horizontal>(scene, go, kPlatformSize, Frame(kPlatformSheet, kHorizontal));
  return go;
}

eng::GameObject& BuildVertical(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "PlatformVertical");
  BuildRidden<platform_vertical>(scene, go, kPlatformSize, Frame(kPlatformSheet, kVertical));
  return go;
}

// The large motor platform: five tiles wide, swinging 3 units to either side of its spot.
eng::GameObject& BuildHorizontalBig(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "PlatformHorizontalBig");
  BuildRidden<platform_horizontal>(scene, go, kBigSize, Frame(kBigSheet, 0));
  go.AddComponent<platform_horizontal_big>();
  return go;
}

// Its path climbs four steps of 4 tiles, swinging 6 tiles to the right and back: 5.12 units
// in all, within one view.
eng::GameObject& BuildZigzag(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "PlatformZigzag");
  auto& zigzag = BuildRidden<platform_zigzag>(scene, go, kPlatformSize, Frame(kPlatformSheet, kZigzag));
  zigzag.Width = 6 * kOtherTileSize;
  zigzag.Height = 4 * kOtherTileSize;
  return go;
}

eng::GameObject& BuildGravity(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "PlatformGravity");
  AddSprite(go, Frame(kPlatformSheet, kGravity));
  AddMovingBody(go);
  AddSlab(go, kPlatformSize);
  go.AddComponent<platform_gravity>();
  return go;
}

// A block of the ground the hero's feet crumble: tag "Destroy" is what his ground check looks for.
eng::GameObject& BuildStandDestroyBlock(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "StandDestroyBlock");
  eng::SpriteRenderer& sr = AddSprite(go, Frame(kCrumbleSheet, 0));
  AddSlab(go, {kOtherTileSize, kOtherTileSize});
  go.SetTag(std::string(Tags::Destroy));
  auto& block = go.AddComponent<stand_destroy_block>();
  block.Render = &sr;
  for (int i = 0; i < kCrumbleStages; ++i)
    if (const eng::Sprite* stage = Frame(kCrumbleSheet, i)) block.Sprites.push_back(stage);
  return go;
}

// The saw hurts like a fire bar: its blade ("Blade") is a trigger tagged "FireRotate" on the
// hazard layer; the root's sensor hears the activation zone, which meets no hazard.
eng::GameObject& BuildMotor(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Motor");
  go.SetLayer(Layers::Sensor);
  AddSprite(go, Frame(kSawSheet, 0));
  AddMovingBody(go);
  auto& sensor = go.AddComponent<eng::CircleCollider2D>();
  sensor.SetRadius(kSawRadius);
  sensor.SetTrigger(true);
  eng::GameObject& blade = scene.CreateObject("Blade", &go.transform());
  blade.SetLayer(Layers::Hazard);
  blade.SetTag(std::string(Tags::FireRotate));
  auto& circle = blade.AddComponent<eng::CircleCollider2D>();
  circle.SetRadius(kSawRadius);
  circle.SetTrigger(true);
  go.AddComponent<RotateParticle>().RotateSpeed = {0, 0, kSawTurn};
  go.AddComponent<Motor>();
  return go;
}

}  // namespace

void RegisterPlatformPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"PlatformHorizontal", BuildHorizontal},
      {"PlatformHVertical", BuildVertical},
      {"PlatformHorizontalBig", BuildHorizontalBig},
      {"PlatformZigzag", BuildZigzag},
      {"PlatformGravity", BuildGravity},
      {"StandDestroyBlock", BuildStandDestroyBlock},
      {"Motor", BuildMotor},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
