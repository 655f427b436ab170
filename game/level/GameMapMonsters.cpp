// The "Monster" layer of a map: walkers from their templates, the scene's one scripted boss, and
// everything else a plain block.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "game/enemies/BossScripts.h"
#include "game/hero/TienProtect.h"
#include "game/level/GameMap.h"
#include "game/level/MapCells.h"

namespace lumbro {

void GameMap::RemoveBoss() {
  // The flyer arrives with the special monsters; the boss and the guardian leave now.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  if (TienProtect::Instance) TienProtect::Instance->gameObject().SetActive(false);
}

void GameMap::CreateMonsters(const std::vector<int32_t>& monsterData) {
  // The boss of the last level must not follow the hero into this one; hiding it also stops its
  // attacks.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  for (size_t i = 0; i < count && i < monsterData.size(); ++i) {
    const int n = monsterData[i];
    if (n == 0) continue;
    const int r = static_cast<int>(i / static_cast<size_t>(Width)),
              c = static_cast<int>(i % static_cast<size_t>(Width));
    const eng::Vec3 p{c * _size, -r * _size, 0};
    if (const MonsterCell* cell = FindMonsterCell(n)) {
      PlaceMonster(*cell, i, p);
      continue;
    }
    if (!ImgTiles || n > ImgTiles->Count()) {
      SkipCell("Monster", i, n, "is beyond the tile sheet");
      continue;
    }
    eng::GameObject* block = SpawnUnderRoot(Templates::BlockPrefabs, p);
    if (!block) continue;
    if (auto* sr = block->GetComponent<eng::SpriteRenderer>())
      sr->SetSprite(&ImgTiles->sprites[static_cast<size_t>(n - 1)]);
    block->SetName(std::to_string(n));
  }
}

void GameMap::PlaceMonster(const MonsterCell& cell, size_t index, eng::Vec3 p) {
  switch (cell.build) {
    case MonsterBuild::Walker: {
      eng::ObjectPool& pool = Pool();
      if (!pool.Registry().Find(cell.templateName)) {
        SkipCell("Monster", index, cell.number, "has no template in this game yet");
        return;
      }
      // The pool's activation reset sets the scale, so the builder's own scale comes after it.
      eng::GameObject& monster = pool.Spawn(cell.templateName, GameMapTransform, p, false);
      if (cell.scale > 0) monster.transform().SetLocalScale({cell.scale, cell.scale, cell.scale});
      monster.SetName(std::string(cell.objectName));
      return;
    }
    case MonsterBuild::Boss: {
      // Not pooled: the scene's one scripted boss is switched on and moved there.
      BossScripts* boss = BossScripts::Instance;
      if (!boss) {
        SkipCell("Monster", index, cell.number, "is the boss, and this scene has none");
        return;
      }
      boss->Init();
      boss->TransformMonster->SetPosition(GameMapTransform->TransformPoint(p));
      return;
    }
    case MonsterBuild::NotYet: SkipCell("Monster", index, cell.number, "has no template in this game yet"); return;
  }
}

}  // namespace lumbro
