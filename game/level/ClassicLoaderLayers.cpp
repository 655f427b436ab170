// The builders of the classic maps' layers: the two tile layers, the ground polygons, and the
// two number layers "Item" and "Monster", whose numbers the tables of MapCells.h give meaning.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossScripts.h"
#include "game/enemies/Monster4.h"
#include "game/enemies/Monster4Detect.h"
#include "game/enemies/Monster6.h"
#include "game/enemies/Monster9.h"
#include "game/enemies/SpawnFish.h"
#include "game/items/BasicItem.h"
#include "game/level/ClassicLoader.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/level/MapCells.h"
#include "game/level/TemplateNames.h"

namespace lumbro {

namespace {
/// What a copy of a special kind's template lacks to work (a designer's template set may be
/// incomplete); empty when it is whole.
std::string MissingPart(const MonsterCell& cell, const eng::GameObject& copy, const eng::ObjectPool& pool) {
  switch (cell.build) {
    case MonsterBuild::Plant: {
      const auto* plant = copy.GetComponent<Monster4>();
      if (!plant || !plant->AttackTransform || !plant->AttackTransform->gameObject().GetComponent<Monster4Detect>())
        return "is a pipe plant whose template has no plant with its hit zone";
      return {};
    }
    case MonsterBuild::Bobber:
      return copy.GetComponent<Monster6>() ? "" : "is a bobbing flyer whose template has no flyer part";
    case MonsterBuild::Spawner: {
      const auto* spawner = copy.GetComponent<SpawnFish>();
      if (!spawner) return "is a fish spawner whose template has no spawner part";
      if (!pool.Registry().Find(spawner->Fish))
        return "is a fish spawner, and there is no fish template \"" + spawner->Fish + "\"";
      return {};
    }
    default: return {};
  }
}
}  // namespace

void ClassicLoader::CreateMap(const std::vector<int32_t>& map, bool isBg) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(Templates::TilePrefab)) return;
  const size_t count = CellCount();
  for (size_t i = 0; i < count && i < map.size(); ++i) {
    const int g = map[i];
    if (g == 0) continue;
    eng::Vec3 p = CellPosition(i);
    p.z = isBg ? 1.f : 0.f;  // the background layer behind
    eng::GameObject& tile = pool.Spawn(Templates::TilePrefab, m_map.GameMapTransform, p, false);
    if (auto* sr = tile.GetComponent<eng::SpriteRenderer>()) {
      sr->SetSprite(&m_map.ImgTiles->sprites[static_cast<size_t>(g - 1)]);
      sr->sortingOrder = 0;  // a copy from an other map keeps that map's layer order
    }
  }
}

void ClassicLoader::CreateCollider(const eng::tiled::Layer& layer) {
  std::vector<eng::Vec2> points;
  for (const auto& object : layer.objects) {
    if (!object.hasPolygon) continue;
    const eng::Vec2 at = ObjectPosition(object);
    eng::GameObject* go = SpawnUnderRoot(Templates::ColliderPrefab, {at.x, at.y, 0});
    if (!go) return;
    go->SetName("polygon");
    go->SetLayer(Layers::Ground);
    go->SetTag(std::string(Tags::Ground));
    points.clear();
    for (const auto& p : object.polygon) points.push_back({p.x / kPixelsPerUnit, -p.y / kPixelsPerUnit});
    if (auto* poly = go->GetComponent<eng::PolygonCollider2D>()) poly->SetPoints(points);
  }
}

eng::GameObject* ClassicLoader::PlaceBlock(const char* layer, size_t index, int n, eng::Vec3 p) {
  if (!m_map.ImgTiles || n > m_map.ImgTiles->Count()) {
    SkipCell(layer, index, n, "is beyond the tile sheet");
    return nullptr;
  }
  eng::GameObject* block = SpawnUnderRoot(Templates::BlockPrefabs, p);
  if (!block) return nullptr;
  FitBoxToTile(*block);
  if (auto* sr = block->GetComponent<eng::SpriteRenderer>())
    sr->SetSprite(&m_map.ImgTiles->sprites[static_cast<size_t>(n - 1)]);
  // The brick of tile 5 is named "5": that makes it breakable by the big hero.
  block->SetName(std::to_string(n));
  return block;
}

// ---------------------------------------------------------------- "Item"

void ClassicLoader::CreateItem(const std::vector<int32_t>& itemdata) {
  const size_t count = CellCount();
  for (size_t i = 0; i < count && i < itemdata.size(); ++i) {
    const int n = itemdata[i];
    if (n == 0) continue;
    const eng::Vec3 p = CellPosition(i);
    if (const ItemCell* cell = FindItemCell(n)) {
      PlaceItem(*cell, i, p);
    } else if (eng::GameObject* block = PlaceBlock("Item", i, n, p)) {
      if (auto* item = block->GetComponent<BasicItem>()) item->InitBox();
    }
  }
}

void ClassicLoader::PlaceItem(const ItemCell& cell, size_t index, eng::Vec3 p) {
  const eng::Vec3 at = cell.below != 0 ? eng::Vec3{p.x, p.y - cell.below, p.z} : p;
  switch (cell.build) {
    case ItemBuild::Nothing: return;
    case ItemBuild::HeroStart: m_map._playerInitPosition = {p.x, p.y}; return;
    case ItemBuild::FinishPole:
    case ItemBuild::Key: PlaceSceneExit(cell, index, at); return;
    case ItemBuild::Template:
    case ItemBuild::World: break;
  }
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(cell.templateName)) {
    SkipCell("Item", index, cell.number, "has no template in this game yet");
    return;
  }
  if (cell.build == ItemBuild::World) {
    // The map root sits at the origin: the cell's place under it is its place in the world.
    pool.Spawn(cell.templateName, m_map.WorldObjects, m_map.GameMapTransform->TransformPoint(at), true);
    return;
  }
  // Taken without a parent, boxed, and only then put under the map root (keeping its place).
  eng::GameObject& go = pool.Spawn(cell.templateName, nullptr, at, true);
  if (IsTileBox(cell.templateName)) FitBoxToTile(go);
  if (auto* sr = go.GetComponent<eng::SpriteRenderer>()) {
    if (cell.look == BoxLook::Question)
      sr->SetSprite(m_map.ImgWhatBox);
    else if (cell.look == BoxLook::Brick)
      sr->SetSprite(m_map.ImgBoxNormal);
  }
  auto* item = go.GetComponent<BasicItem>();
  // A designer's template that lacks a part its kind needs (a gun without a muzzle) builds nothing.
  if (const char* missing = item ? item->MissingPart() : nullptr) {
    SkipCell("Item", index, cell.number, (std::string("is ") + missing).c_str());
    pool.Recycle(go);
    return;
  }
  if (item) item->InitBox();
  go.transform().SetParent(m_map.GameMapTransform, true);
}

void ClassicLoader::PlaceSceneExit(const ItemCell& cell, size_t index, eng::Vec3 position) {
  // Not pooled and not under the map root: the scene's one pole and one key, moved here. The
  // map root sits at the origin, so the cell's position is its world position.
  const bool pole = cell.build == ItemBuild::FinishPole;
  eng::Component* exit = pole ? static_cast<eng::Component*>(Finish::Instance) : GameKey::Instance;
  if (!exit) {
    SkipCell("Item", index, cell.number,
             pole ? "needs the scene's finish pole, which is missing" : "needs the scene's key, which is missing");
    return;
  }
  exit->transform().SetPosition(position);
  exit->gameObject().SetActive(true);
}

// ---------------------------------------------------------------- "Monster"

void ClassicLoader::CreateMonsters(const std::vector<int32_t>& monsterData) {
  // The boss of the last level must not follow the hero into this one; hiding it also stops its
  // attacks.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  Monster9::Active = false;
  const size_t count = CellCount();
  for (size_t i = 0; i < count && i < monsterData.size(); ++i) {
    const int n = monsterData[i];
    if (n == 0) continue;
    const eng::Vec3 p = CellPosition(i);
    if (const MonsterCell* cell = FindMonsterCell(n))
      PlaceMonster(*cell, i, p);
    else
      PlaceBlock("Monster", i, n, p);
  }
  // Once, however many cells ask for it.
  if (Monster9::Active && Monster9::Instance) Monster9::Instance->ActiveMonster();
}

void ClassicLoader::PlaceMonster(const MonsterCell& cell, size_t index, eng::Vec3 p) {
  switch (cell.build) {
    case MonsterBuild::Walker:
    case MonsterBuild::Plant:
    case MonsterBuild::Bobber:
    case MonsterBuild::Spawner: {
      eng::ObjectPool& pool = Pool();
      if (!pool.Registry().Find(cell.templateName)) {
        SkipCell("Monster", index, cell.number, "has no template in this game yet");
        return;
      }
      const size_t column = index % static_cast<size_t>(m_map.Width);
      if (cell.build == MonsterBuild::Spawner && (column == 0 || column + 1 == static_cast<size_t>(m_map.Width))) {
        SkipCell("Monster", index, cell.number, "is a fish spawner on the map's left or right edge; put it inside");
        return;
      }
      // The pool's activation reset sets the scale, so the builder's own scale comes after it.
      eng::GameObject& monster = pool.Spawn(cell.templateName, m_map.GameMapTransform, p, false);
      if (const std::string missing = MissingPart(cell, monster, pool); !missing.empty()) {
        pool.Recycle(monster);
        SkipCell("Monster", index, cell.number, missing.c_str());
        return;
      }
      if (cell.scale > 0) monster.transform().SetLocalScale({cell.scale, cell.scale, cell.scale});
      monster.SetName(std::string(cell.objectName));
      // Its turning points are a unit above and below where it was put.
      if (cell.build == MonsterBuild::Bobber) monster.GetComponent<Monster6>()->SetPosition();
      return;
    }
    case MonsterBuild::Dropper:
      if (!Monster9::Instance)
        SkipCell("Monster", index, cell.number, "asks for the flyer that drops walkers, and this scene has none");
      else
        Monster9::Active = true;
      return;
    case MonsterBuild::Boss: {
      // Not pooled: the scene's one scripted boss is switched on and moved there.
      BossScripts* boss = BossScripts::Instance;
      if (!boss) {
        SkipCell("Monster", index, cell.number, "is the boss, and this scene has none");
        return;
      }
      boss->Init();
      boss->TransformMonster->SetPosition(m_map.GameMapTransform->TransformPoint(p));
      return;
    }
  }
}

}  // namespace lumbro
