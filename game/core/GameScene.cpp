/*
 * Builds a whole playable scene in code and returns a GameWorld of pointers into it.
 * BuildGameScene makes the scene current, clears the quit request and fills the pool's prefab
 * registry, then creates objects in order of need: the camera before the background and activation
 * zone that take it, the map before its loaders, the hero before the UI, and the manager last, as
 * it points at several of them. The hero and the manager are wired while inactive and switched on
 * afterwards. Without assets the objects built here still exist, only undrawn.
 */
#include "game/core/GameScene.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/hero/TienProtect.h"
#include "game/level/ClassicLoader.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"
#include "game/level/LevelExits.h"
#include "game/level/LevelProgress.h"
#include "game/level/OtherMapsLoader.h"
#include "game/play/ActiveZone.h"
#include "game/play/BackgroundController.h"
#include "game/play/ManagerController.h"
#include "game/prefabs/BossPrefabs.h"
#include "game/prefabs/HazardPrefabs.h"
#include "game/prefabs/HeroPrefabs.h"
#include "game/prefabs/ItemPrefabs.h"
#include "game/prefabs/MonsterPrefabs.h"
#include "game/prefabs/OtherMapPrefabs.h"
#include "game/prefabs/Prefabs.h"
#include "game/prefabs/WildMonsterPrefabs.h"
#include "game/services/Base.h"
#include "game/services/ServiceScene.h"
#include "game/ui/GamePage.h"
#include "game/ui/PageManager.h"
#include "game/ui/PopupViewAds.h"
#include "game/ui/RatePopup.h"
#include "game/ui/SoundController.h"
#include "game/ui/UiScene.h"

namespace lumbro {
namespace {

// The view is 8.4 units high, so 24 covers aspects up to about 2.86; 21:9 needs 19.6.
constexpr float kBackgroundWidth = 24.f;  // covers 21:9 and wider at the camera's height

eng::Camera& BuildCamera(eng::Scene& scene, const GameSceneSettings& settings) {
  eng::GameObject& go = scene.CreateObject("Main Camera");
  go.transform().SetLocalPosition({0, 0, -10});
  auto& cam = go.AddComponent<eng::Camera>();
  cam.orthographicSize = kCameraHalfHeight;
  cam.aspect = settings.aspect;
  return cam;
}

BackgroundController& BuildBackground(eng::Scene& scene, eng::Camera& cam, eng::AssetStore* assets) {
  eng::GameObject& root = scene.CreateObject("Background", &cam.transform());
  // Local to the camera, which stands at z -10: the root lies at world z 50 and follows the view.
  root.transform().SetLocalPosition({0, 0, 60});
  auto& bg = root.AddComponent<BackgroundController>();
  for (int g = 0; g < 4; ++g) {
    eng::GameObject& group = scene.CreateObject("Group" + std::to_string(g), &root.transform());
    for (int k = 0; k < 3; ++k) {
      eng::GameObject& layer = scene.CreateObject("Layer" + std::to_string(k), &group.transform());
      // A higher k is both nearer to the camera and later in sorting order, so depth and drawing
      // order agree.
      layer.transform().SetLocalPosition({0, 0, static_cast<float>(-k)});
      auto& quad = layer.AddComponent<eng::ScrollingQuad>();
      quad.sortingLayer = SortingLayers::Background;
      quad.sortingOrder = k;
      quad.size = {kBackgroundWidth, 2 * kCameraHalfHeight};
      if (assets) {
        auto texture = assets->LoadTexture("Backgrounds/bg" + std::to_string(g) + "_" + std::to_string(k));
        quad.texture = texture.get();
        // The height is a divisor below; a missing or empty texture leaves the quad's scale at its
        // default.
        if (texture && texture->Height() > 0) {
          // The texture is fitted to the quad's height and repeated across it: 1024 x 512 pixels
          // become 16.8 units wide at 8.4 high, so the scale is 24 / 16.8, about 1.43 repeats.
          const float texWorldWidth =
              quad.size.y * static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
          quad.textureScale = {quad.size.x / texWorldWidth, 1};
        }
      }
    }
    // Just the first group starts visible; the others exist but stay off until something switches
    // them on.
    group.SetActive(g == 0);
    bg.Groups.push_back(&group);
  }
  // In front of every group's layers, shown in the castles only.
  eng::GameObject& keep = scene.CreateObject("Keep", &root.transform());
  keep.transform().SetLocalPosition({0, 0, -3});
  auto& wall = keep.AddComponent<eng::ScrollingQuad>();
  wall.sortingLayer = SortingLayers::Background;
  wall.sortingOrder = 3;
  wall.size = {kBackgroundWidth, 2 * kCameraHalfHeight};
  auto& slide = keep.AddComponent<KeepBackdrop>();
  slide.Render = &wall;
  if (assets) {
    auto texture = assets->LoadTexture("Backgrounds/keep");
    wall.texture = texture.get();
    if (texture && texture->Height() > 0) {
      // Kept on the component as well as used for the scale, in world units: the width of one
      // repeat of the wall.
      slide.TextureWidth = wall.size.y * static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
      wall.textureScale = {wall.size.x / slide.TextureWidth, 1};
    }
  }
  keep.SetActive(false);
  bg.Keep = &keep;
  return bg;
}

// Adds one of the hero's two body shapes as a child object. A box 0.52 high gets its centre at
// 0.26, so its lower edge lies at the hero's origin, and the small and the big body stand on the
// same ground.
void AddBodyCollider(eng::Scene& scene, eng::GameObject& hero, const char* name, eng::Vec2 size) {
  eng::GameObject& go = scene.CreateObject(name, &hero.transform());
  go.SetLayer(Layers::Player);
  go.SetTag(std::string(Tags::Player));
  auto& box = go.AddComponent<eng::BoxCollider2D>();
  box.SetSize(size);
  box.SetOffset({0, size.y * 0.5f});  // the object sits at the feet: the probes start there
}

// Adds one drawn form of the hero, switched off until it is chosen. Without assets the child and
// its components are still made, so a search for them by name works in tests too.
void AddSkeleton(eng::Scene& scene, eng::GameObject& hero, const char* name, const char* clips,
                 eng::AssetStore* assets) {
  eng::GameObject& go = scene.CreateObject(name, &hero.transform());
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Hero;
  auto& anim = go.AddComponent<eng::SpriteAnimation>();
  if (assets) anim.set = assets->LoadAnimations(clips);
  go.SetActive(false);
}

PlayerController& BuildHero(eng::Scene& scene, eng::AssetStore* assets) {
  eng::GameObject& go = scene.CreateObject("Player");
  // Inactive while it is put together, so that the colliders, body and masks are all set before
  // the activation at the end runs the controller's creation code.
  go.SetActive(false);
  go.SetTag(std::string(Tags::Player));
  go.SetLayer(Layers::Player);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  body.SetFixedRotation(true);
  body.SetGravityScale(PlayerController::kGravityScale);
  AddBodyCollider(scene, go, "SmallCenter", {0.44f, 0.52f});
  AddBodyCollider(scene, go, "BigCenter", {0.46f, 1.0f});
  AddSkeleton(scene, go, "AnimationSmall", "Hero/small", assets);
  AddSkeleton(scene, go, "AnimationBig", "Hero/big", assets);
  auto& hero = go.AddComponent<PlayerController>();
  // The names must match those given to AddBodyCollider above, because the result of Find is used
  // at once.
  hero.SmallCenter = go.transform().Find("SmallCenter")->gameObject().GetComponent<eng::BoxCollider2D>();
  hero.BigCenter = go.transform().Find("BigCenter")->gameObject().GetComponent<eng::BoxCollider2D>();
  hero.PlayerTransform = &go.transform();
  hero.PlayerRigid = &body;
  // Masks hold one bit per layer: Ground is 8 and Box is 9, so this is 0x100 | 0x200 = 0x300.
  hero.GroundMask = Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Box);
  hero.BoxMask = Layers::Bit(Layers::Box);
  hero.PipeMask = Layers::Bit(Layers::PipeSensor);
  // What he stomps and his fire balls stop at: monsters, bosses and gun bullets; not the hazards.
  hero.MonsterMask = Layers::Bit(Layers::Monster) | Layers::Bit(Layers::GunShot);
  // Everything the hero notices by touch; Monster and GunShot are in MonsterMask as well, so both
  // masks need a look when a layer is added.
  hero.DetectMask = Layers::Bit(Layers::Coin) | Layers::Bit(Layers::Monster) | Layers::Bit(Layers::Finish) |
                    Layers::Bit(Layers::Zone) | Layers::Bit(Layers::Item) | Layers::Bit(Layers::Hazard) |
                    Layers::Bit(Layers::BossShot) | Layers::Bit(Layers::GunShot);
  go.SetActive(true);  // creation: Instance and the small state; its start hides it again
  return hero;
}

eng::GameObject& BuildBottomZone(eng::Scene& scene) {
  eng::GameObject& go = BuildTriggerZone(scene, "Bottom", Tags::Bottom, Layers::Zone);
  go.GetComponent<eng::BoxCollider2D>()->SetSize({40, 1});
  // Parked far below the origin; the map receives this transform as BottomZone and can move it.
  go.transform().SetLocalPosition({0, -1000, 0});
  return go;
}

}  // namespace

GameWorld BuildGameScene(eng::Scene& scene, eng::AssetStore* assets, const GameSceneSettings& settings) {
  scene.MakeCurrent();
  // The flag outlives a scene: left set, it would make the first FrameStep::Run of the new scene
  // report a quit.
  GameEvents::ClearQuit();
  Layers::Define();
  RegisterPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterItemPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterMonsterPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterHazardPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterHeroPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterBossPrefabs(eng::ObjectPool::In(scene).Registry());
  RegisterOtherMapPrefabs(eng::ObjectPool::In(scene).Registry());
  // Layer rules belong to the scene: setting them per copy would filter the world again each time.
  KeepMonstersOffBodies(scene);
  GameWorld w;
  w.camera = &BuildCamera(scene, settings);
  BuildSoundController(scene, assets);
  w.background = &BuildBackground(scene, *w.camera, assets);

  eng::GameObject& mapRoot = scene.CreateObject("GameMap");
  w.map = &mapRoot.AddComponent<GameMap>();
  w.map->GroundMask = Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Box);
  // Adds the Limit markers to what the hero's ground mask holds. BossBase casts its wall probe
  // against this mask, so a marker turns a boss round just as a wall does.
  w.map->MonsterGroundMask = w.map->GroundMask | Layers::Bit(Layers::Limit);
  mapRoot.AddComponent<EffectSpawner>(mapRoot.transform());
  mapRoot.AddComponent<LevelProgress>(*w.map);
  // Both loaders are given the map by reference, so the GameMap component must be added to the
  // root before them.
  w.classic = &mapRoot.AddComponent<ClassicLoader>(*w.map);
  w.other = &mapRoot.AddComponent<OtherMapsLoader>(*w.map);

  w.bottomZone = &BuildBottomZone(scene);
  w.map->BottomZone = &w.bottomZone->transform();
  w.activeZone = &BuildActiveZone(scene, *w.camera).gameObject();
  w.hero = &BuildHero(scene, assets);
  BuildTienProtect(scene, assets, *w.hero);
  BuildBossScene(scene, assets);
  BuildMonster9Scene(scene, assets);
  BuildServiceObjects(scene);
  Base& ads = BuildAdBridge(scene);
  // Without the page, w.page and w.pages stay null and the ad bridge gets no rate popup; FrameStep
  // and StartLevel check for that.
  if (settings.withPage) {
    const UiWorld ui = BuildUi(scene, assets, *w.hero, settings.startPage);
    w.page = ui.game;
    w.pages = ui.pages;
    ads.ratePopup = ui.rate;
  }
  // Comes after the UI because it takes the page, which is null when none was built.
  BuildLevelExits(scene, assets, w.page);

  eng::GameObject& managerObject = scene.CreateObject("GameManager");
  // Switched off until its references are filled in, so that activation finds the camera, hero and
  // page in place.
  managerObject.SetActive(false);
  w.manager = &managerObject.AddComponent<ManagerController>();
  w.manager->GameCamera = w.camera;
  w.manager->GameCameraTransform = &w.camera->transform();
  w.manager->Player = w.hero;
  w.manager->GamePageRef = w.page;
  // The popup is looked up by its object name under the canvas; if it is not found, the manager's
  // field keeps its default.
  if (w.pages)
    if (eng::Transform* viewAds = w.pages->transform().Find("PopupViewAds"))
      w.manager->PopupViewAds = viewAds->gameObject().GetComponent<lumbro::PopupViewAds>();
  managerObject.SetActive(true);
  return w;
}

}  // namespace lumbro
