/*
 * Builds the templates for boxes, pickups, the spring, coins, score texts and short effects, and
 * offers their builders to the registry by name. RegisterItemPrefabs holds the table that pairs a
 * lookup name with a builder taking a scene. Each builder starts from an inactive object made by
 * NewObject, adds its look, collider and behaviour, and returns the root. Sprites and animation
 * clips come from one shared sheet. Building a power-up also changes collision rules in the
 * scene's physics world, so that step affects more than the new object.
 */
#include "game/prefabs/ItemPrefabs.h"
#include "game/prefabs/Prefabs.h"

#include <string>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameTypes.h"
#include "game/items/Coin.h"
#include "game/items/CoinBonus.h"
#include "game/items/CoinBox.h"
#include "game/items/CoinBoxHidden.h"
#include "game/items/FireItem.h"
#include "game/items/HiddenCoinBox.h"
#include "game/items/ItemEffect.h"
#include "game/items/ItemMove.h"
#include "game/items/ItemMove2.h"
#include "game/items/Loxo.h"
#include "game/items/MushroomBig.h"
#include "game/items/MushroomBox.h"
#include "game/items/MushroomHiddenBox.h"
#include "game/items/MushroomLive.h"
#include "game/items/MushroomLiveBoxHidden.h"
#include "game/items/MushroomLiveHiddenNormalBox.h"
#include "game/items/ScoreText.h"
#include "game/items/Star.h"
#include "game/items/StarBox.h"

namespace lumbro {
namespace {

// Names both the sprite sheet and the animation set, which are loaded by separate calls.
constexpr const char* kSheet = "Items/items";
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Frames of Items/items (counted from 0).
enum Frame : int {
  // The values are positions in the sheet, so moving a sprite there means changing its number
  // here. Positions 1 to 4 and 10 have no name in this list.
  kCoin = 0,
  kMushroom = 5,
  kMushroomLife = 6,
  kFireFlower = 7,
  kStar = 8,
  kSpring = 9,
  kBrickPiece = 11,
  kSpark = 12,
  kDust = 13,
  kRing = 14,
  kCoinSmall = 15,
};

// Null without the game's assets (a bare test scene): the objects then simply draw nothing.
const eng::Sprite* ItemSprite(int frame) {
  auto* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* sheet = assets ? assets->LoadSheet(kSheet) : nullptr;
  // Only the upper bound is tested: with 12 sprites, frame 12 gives null. A negative frame would
  // pass and become a huge index, so callers must keep it out.
  if (!sheet || frame >= static_cast<int>(sheet->sprites.size())) return nullptr;
  // Points into the sheet's own storage, so the sheet must outlive whatever draws the sprite.
  return &sheet->sprites[static_cast<size_t>(frame)];
}

const eng::AnimationSet* ItemClips() {
  auto* assets = eng::AssetStore::Instance();
  return assets ? assets->LoadAnimations(kSheet) : nullptr;
}

eng::GameObject& NewObject(eng::Scene& scene, const char* name) {
  eng::GameObject& go = scene.CreateObject(name);
  // Switched off before any component is added, so the template is inactive throughout its
  // building.
  go.SetActive(false);
  return go;
}

eng::SpriteRenderer& AddSprite(eng::GameObject& go, int frame, int sortingLayer) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = sortingLayer;
  // A negative frame means "no picture yet". It has to be caught here because ItemSprite does not
  // test for it.
  sr.SetSprite(frame >= 0 ? ItemSprite(frame) : nullptr);
  return sr;
}

// The boxes: solid tiles on the box layer (the hero stands on them and bumps them). Their look
// comes from the level's sheet when they are placed.
template <class Kind>
eng::GameObject& BuildBox(eng::Scene& scene, const char* name) {
  // Kind is added last, when the layer, renderer and collider are already in place.
  eng::GameObject& go = NewObject(scene, name);
  go.SetLayer(Layers::Box);
  AddSprite(go, -1, SortingLayers::Objects);
  go.AddComponent<eng::BoxCollider2D>().SetSize({kClassicTileSize, kClassicTileSize});
  go.AddComponent<Kind>();
  return go;
}

eng::GameObject& BuildLoxo(eng::Scene& scene) {
  // Starting from a box keeps the root solid on the box layer; the lines below add only what
  // differs.
  eng::GameObject& go = BuildBox<Loxo>(scene, "Loxo");
  go.SetTag(std::string(Tags::Loxo));
  // The renderer is sure to exist, since BuildBox has just added it with an empty sprite.
  go.GetComponent<eng::SpriteRenderer>()->SetSprite(ItemSprite(kSpring));
  go.AddComponent<eng::SpriteAnimation>().set = ItemClips();
  // The hero's contact probe looks inside his body, never under his feet: a thin trigger on the
  // spring's top is what he touches when he lands or walks onto it.
  eng::GameObject& top = scene.CreateObject("SpringTop", &go.transform());
  top.SetLayer(Layers::Item);
  // The same tag as the root, so a touch reads as the spring whichever of the two colliders is
  // found.
  top.SetTag(std::string(Tags::Loxo));
  auto& trigger = top.AddComponent<eng::BoxCollider2D>();
  trigger.SetTrigger(true);
  // Covers 80% of the width, leaving a tenth of a tile free at either side, so brushing the
  // spring's edge does not count as being on top.
  trigger.SetSize({kClassicTileSize * 0.8f, 0.2f});
  // Half a tile up is the box's top face; adding half the trigger's height of 0.2 puts its lower
  // edge exactly on that face and its upper edge 0.2 above.
  trigger.SetOffset({0, kClassicTileSize * 0.5f + 0.1f});
  return go;
}

// A coin of the level: a trigger the hero's contact probe and the box top check find.
eng::GameObject& BuildCoin(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Coin");
  go.SetLayer(Layers::Coin);
  go.SetTag(std::string(Tags::Coin));
  AddSprite(go, kCoin, SortingLayers::Objects);
  go.AddComponent<eng::SpriteAnimation>().set = ItemClips();
  auto& circle = go.AddComponent<eng::CircleCollider2D>();
  circle.SetRadius(0.2f);
  circle.SetTrigger(true);
  go.AddComponent<Coin>();
  return go;
}

eng::GameObject& BuildCoinBonus(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "CoinBonus");
  // Drawn among the effects and given no collider or tag here, unlike the level's coin.
  AddSprite(go, kCoin, SortingLayers::Effects);
  go.AddComponent<CoinBonus>();
  return go;
}

eng::GameObject& BuildScoreText(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "ScoreText");
  auto& text = go.AddComponent<eng::TextMesh>();
  auto* assets = eng::AssetStore::Instance();
  text.font = assets ? assets->LoadFont(kFont, 32) : nullptr;
  text.characterSize = 0.28f;
  text.sortingLayer = SortingLayers::Effects;
  go.AddComponent<ScoreText>();
  // Only the lifetime is set; growth, rise and fade keep ItemEffect's own defaults.
  auto& life = go.AddComponent<ItemEffect>();
  life.lifetime = 0.8f;
  return go;
}

// Power-ups move on their own bodies; they must neither push the hero nor each other (the
// hero's contact probe finds them by overlap).
void KeepItemsOffBodies(eng::Scene& scene) {
  // The setting belongs to the whole world and goes by layer, so it also covers the spring's top
  // trigger, which shares the item layer. Repeating it for each power-up does no harm. Ground and
  // box pairs are left as they are, as power-ups need them to stand on.
  auto& world = eng::PhysicsWorld::Of(scene);
  world.SetLayerCollision(Layers::Item, Layers::Player, false);
  world.SetLayerCollision(Layers::Item, Layers::Item, false);
  world.SetLayerCollision(Layers::Item, Layers::Monster, false);
}

eng::GameObject& NewPowerUp(eng::Scene& scene, const char* name, std::string_view tag, int frame) {
  KeepItemsOffBodies(scene);
  eng::GameObject& go = NewObject(scene, name);
  go.SetLayer(Layers::Item);
  go.SetTag(std::string(tag));
  AddSprite(go, frame, SortingLayers::Objects);
  auto& body = go.AddComponent<eng::Rigidbody2D>();
  // Without this the star's round body could roll and turn its picture with it.
  body.SetFixedRotation(true);
  return go;
}

template <class Kind>
eng::GameObject& BuildMushroom(eng::Scene& scene, const char* name, int frame, bool walks) {
  // The fire flower is built here too and so carries the mushroom tag; the tag alone cannot tell
  // the pickups apart, only the Kind component can.
  eng::GameObject& go = NewPowerUp(scene, name, Tags::Mushroom, frame);
  go.AddComponent<eng::BoxCollider2D>().SetSize({0.5f, 0.5f});
  // Without ItemMove the object still has a body, but nothing added here makes it walk.
  if (walks) go.AddComponent<ItemMove>();
  go.AddComponent<Kind>();
  return go;
}

eng::GameObject& BuildStar(eng::Scene& scene) {
  eng::GameObject& go = NewPowerUp(scene, "Star", Tags::Star, kStar);
  go.AddComponent<eng::CircleCollider2D>().SetRadius(0.25f);
  go.AddComponent<ItemMove2>();
  go.AddComponent<Star>();
  return go;
}

// The table below fills this by position, so inserting or reordering fields silently shifts the
// values in its rows. Speeds, gravity, size, direction and spread matter only for a burst.
struct EffectLook {
  int frame;
  int count;  // burst particles; 0 for a single sprite
  float lifetime;
  float speedMin, speedMax, gravity, size;
  float growTo = 0, rise = 0;
  bool fade = false;
  float direction = 90, spread = 360;
};

eng::GameObject& BuildEffect(eng::Scene& scene, const char* name, const EffectLook& look) {
  eng::GameObject& go = NewObject(scene, name);
  if (look.count > 0) {
    auto& burst = go.AddComponent<eng::ParticleBurst>();
    burst.sortingLayer = SortingLayers::Effects;
    burst.sprite = ItemSprite(look.frame);
    burst.count = look.count;
    // Particles live for 80% of the effect, so they are gone before its time is up: 0.9 seconds
    // gives 0.72 for the brick pieces.
    burst.lifetime = look.lifetime * 0.8f;
    burst.speedMin = look.speedMin;
    burst.speedMax = look.speedMax;
    burst.gravity = look.gravity;
    burst.startSize = look.size;
    burst.endSize = look.size * 0.5f;
    burst.direction = look.direction;
    burst.spread = look.spread;
  } else {
    AddSprite(go, look.frame, SortingLayers::Effects);
  }
  // Added to bursts and single sprites alike, with the full lifetime rather than the shortened
  // one.
  auto& fx = go.AddComponent<ItemEffect>();
  fx.lifetime = look.lifetime;
  fx.growTo = look.growTo;
  fx.rise = look.rise;
  fx.fade = look.fade;
  return go;
}

}  // namespace

void RegisterItemPrefabs(eng::TemplateRegistry& registry) {
  // The first string is the lookup key and may differ from the object's name: "CoinPrefabs" builds
  // an object called "Coin". Builders that need more than a scene are wrapped in lambdas to give
  // all entries the same signature.
  const TemplateDef templates[] = {
      {"CoinBox", [](eng::Scene& s) -> eng::GameObject& { return BuildBox<CoinBox>(s, "CoinBox"); }},
      {"CoinBoxHidden", [](eng::Scene& s) -> eng::GameObject& { return BuildBox<CoinBoxHidden>(s, "CoinBoxHidden"); }},
      {"HiddenCoinBox", [](eng::Scene& s) -> eng::GameObject& { return BuildBox<HiddenCoinBox>(s, "HiddenCoinBox"); }},
      {"MushroomBox", [](eng::Scene& s) -> eng::GameObject& { return BuildBox<MushroomBox>(s, "MushroomBox"); }},
      {"MushroomHiddenBox",
       [](eng::Scene& s) -> eng::GameObject& { return BuildBox<MushroomHiddenBox>(s, "MushroomHiddenBox"); }},
      {"MushroomLiveHiddenBox",
       [](eng::Scene& s) -> eng::GameObject& { return BuildBox<MushroomLiveBoxHidden>(s, "MushroomLiveHiddenBox"); }},
      {"MushroomLiveHiddenNormalBox",
       [](eng::Scene& s) -> eng::GameObject& {
         return BuildBox<MushroomLiveHiddenNormalBox>(s, "MushroomLiveHiddenNormalBox");
       }},
      {"StarBox", [](eng::Scene& s) -> eng::GameObject& { return BuildBox<StarBox>(s, "StarBox"); }},
      {"Loxo", BuildLoxo},
      {"CoinPrefabs", BuildCoin},
      {"CoinBonus", BuildCoinBonus},
      {"ScoreText", BuildScoreText},
      {"Mushroom",
       [](eng::Scene& s) -> eng::GameObject& { return BuildMushroom<MushroomBig>(s, "Mushroom", kMushroom, true); }},
      {"MushroomLive",
       [](eng::Scene& s) -> eng::GameObject& {
         return BuildMushroom<MushroomLive>(s, "MushroomLive", kMushroomLife, true);
       }},
      {"FireItem",
       [](eng::Scene& s) -> eng::GameObject& { return BuildMushroom<FireItem>(s, "FireItem", kFireFlower, false); }},
      {"Star", BuildStar},
      {"HitCoinEffect",
       [](eng::Scene& s) -> eng::GameObject& {
         return BuildEffect(s, "HitCoinEffect", {kSpark, 6, 0.4f, 1.5f, 2.5f, 0, 0.12f});
       }},
      {"HitMushroomEffect",
       [](eng::Scene& s) -> eng::GameObject& {
         // A count of 0 selects the single sprite; the four zeros after the lifetime only fill the
         // burst fields to reach growTo 1.6, rise 0 and fade.
         return BuildEffect(s, "HitMushroomEffect", {kRing, 0, 0.3f, 0, 0, 0, 0, 1.6f, 0, true});
       }},
      {"CoinEffectFollowPlayer",
       [](eng::Scene& s) -> eng::GameObject& {
         // Here growTo stays 0 and rise is 0.6, so the small coin moves up and fades without
         // growing.
         return BuildEffect(s, "CoinEffectFollowPlayer", {kCoinSmall, 0, 0.4f, 0, 0, 0, 0, 0, 0.6f, true});
       }},
      {"BrickBreakEffect",
       [](eng::Scene& s) -> eng::GameObject& {
         // Negative gravity pulls down: a piece thrown straight up at 5 stops after 5 / 20 = 0.25
         // seconds and falls for the rest of its 0.72.
         return BuildEffect(s, "BrickBreakEffect", {kBrickPiece, 8, 0.9f, 3.f, 5.f, -20.f, 0.16f});
       }},
      {"PlayerBulletKillMonsterEffect",
       [](eng::Scene& s) -> eng::GameObject& {
         return BuildEffect(s, "PlayerBulletKillMonsterEffect", {kSpark, 8, 0.35f, 2.f, 3.f, 0, 0.14f});
       }},
      {"HitGroundEffect",
       [](eng::Scene& s) -> eng::GameObject& {
         // The one row with its own spread, 150 instead of 360, so the fields before it must be
         // written out even where they repeat the defaults.
         return BuildEffect(s, "HitGroundEffect", {kDust, 5, 0.3f, 0.8f, 1.4f, 0, 0.16f, 0, 0, false, 90, 150});
       }},
  };
  RegisterMissing(registry, templates);
}

}  // namespace lumbro
