/*
 * Builds the plain pieces of a map (a drawn tile, a ground polygon, a block the head can bump) and
 * registers their builders as templates. Each builder takes an inactive object from NewObject and
 * adds its components. RegisterPrefabs passes a table of names and builders to RegisterMissing,
 * then lets RegisterPlatformPrefabs add its own. AddLook and KeepMonstersOffBodies are helpers
 * that the monster builders share.
 */
#include "game/prefabs/Prefabs.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/items/BasicItem.h"
#include "game/prefabs/PlatformPrefabs.h"

namespace lumbro {
namespace {

eng::GameObject& NewObject(eng::Scene& scene, const char* name) {
  eng::GameObject& go = scene.CreateObject(name);
  go.SetActive(false);
  return go;
}

// A drawn map tile. Tiles carry no collider: the ground is the "Collider" layer's polygons.
eng::GameObject& BuildTile(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Tile");
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Tiles;
  return go;
}

// One ground polygon of the "Collider" layer (points set by the builder).
eng::GameObject& BuildGroundPolygon(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "polygon");
  go.SetLayer(Layers::Ground);
  go.SetTag(std::string(Tags::Ground));
  go.AddComponent<eng::PolygonCollider2D>();
  return go;
}

// A solid block of the "Item" layer drawn with a sprite of the sheet; a box the head can bump.
eng::GameObject& BuildBlock(eng::Scene& scene) {
  eng::GameObject& go = NewObject(scene, "Block");
  go.SetLayer(Layers::Box);
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  go.AddComponent<eng::BoxCollider2D>().SetSize({kClassicTileSize, kClassicTileSize});
  go.AddComponent<BasicBox>(eng::kHookNone);
  return go;
}

}  // namespace

eng::SpriteAnimation& AddLook(eng::GameObject& go, eng::AssetStore* assets, const char* sheet) {
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Objects;
  auto& anim = go.AddComponent<eng::SpriteAnimation>();
  // Without a store the set stays null, yet both components are still added, so callers can rely
  // on the renderer and the returned animation.
  anim.set = assets ? assets->LoadAnimations(sheet) : nullptr;
  if (anim.set && anim.set->sheet) {
    auto clip = anim.set->clips.find("Move");
    if (clip != anim.set->clips.end() && !clip->second.frames.empty()) {
      // The clip holds indices into the sheet's sprites. One past the end, such as 8 in a sheet of
      // 8, leaves the sprite unset.
      const size_t frame = static_cast<size_t>(clip->second.frames.front());
      if (frame < anim.set->sheet->sprites.size()) sr.SetSprite(&anim.set->sheet->sprites[frame]);
    }
  }
  return anim;
}

void KeepMonstersOffBodies(eng::Scene& scene) {
  auto& world = eng::PhysicsWorld::Of(scene);
  // The setting belongs to the scene's physics world, so the monster builders can repeat this
  // call: it just switches the same two pairs off again.
  world.SetLayerCollision(Layers::Monster, Layers::Player, false);
  world.SetLayerCollision(Layers::Monster, Layers::Monster, false);
}

// A name already in the registry keeps its builder, so a template registered earlier wins over the
// table.
void RegisterMissing(eng::TemplateRegistry& registry, std::span<const TemplateDef> templates) {
  for (const auto& [name, build] : templates)
    if (!registry.Find(name)) registry.Register("Prefabs", name, build);
}

void RegisterPrefabs(eng::TemplateRegistry& registry) {
  const TemplateDef templates[] = {
      {"TilePrefab", BuildTile},
      {"ColliderPrefab", BuildGroundPolygon},
      {"BlockPrefabs", BuildBlock},
  };
  RegisterMissing(registry, templates);
  RegisterPlatformPrefabs(registry);
}

}  // namespace lumbro
