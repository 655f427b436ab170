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

namespace lumbro {

namespace {
struct MonsterTemplate {
  int number;
  const char* templateName;
  const char* objectName;
  float scale;  // the walker is drawn a little larger than its template
};
const MonsterTemplate kMonsterTemplates[] = {
    {19, "Monster1", "Mon1", 1.2f},
    {20, "Monster7", "Mon7", 0},
    {27, "Monster2", "Mon2", 0},
    {28, "Monster3", "Mon3", 0},
};
// The scripted boss: not pooled, the scene's one object is switched on and moved there.
constexpr int kBossNumber = 57;
const MonsterTemplate* FindMonsterTemplate(int n) {
  for (const auto& t : kMonsterTemplates)
    if (t.number == n) return &t;
  return nullptr;
}
// Numbers of monsters, bosses and spawners whose kinds the game does not have yet.
bool IsMissingMonster(int n) {
  switch (n) {
    case 14:
    case 21:
    case 55:
    case 63: return true;
    default: return false;
  }
}
}  // namespace

void GameMap::RemoveBoss() {
  // The flyer arrives with the special monsters; the boss and the guardian leave now.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  if (TienProtect::Instance) TienProtect::Instance->gameObject().SetActive(false);
}

void GameMap::CreateMonsters(const std::vector<int32_t>& monsterData) {
  // The boss of the last level must not follow the hero into this one; hiding it also stops its
  // attacks.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  eng::ObjectPool& pool = Pool();
  const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  for (size_t i = 0; i < count && i < monsterData.size(); ++i) {
    const int n = monsterData[i];
    if (n == 0) continue;
    const int r = static_cast<int>(i / static_cast<size_t>(Width)),
              c = static_cast<int>(i % static_cast<size_t>(Width));
    const eng::Vec3 p{c * _size, -r * _size, 0};
    if (const MonsterTemplate* t = FindMonsterTemplate(n)) {
      if (!pool.Registry().Find(t->templateName)) {
        SkipCell("Monster", i, n, "has no template in this game yet");
        continue;
      }
      // The pool's activation reset sets the scale, so the builder's own scale comes after it.
      eng::GameObject& monster = pool.Spawn(t->templateName, GameMapTransform, p, false);
      if (t->scale > 0) monster.transform().SetLocalScale({t->scale, t->scale, t->scale});
      monster.SetName(t->objectName);
      continue;
    }
    if (n == kBossNumber) {
      BossScripts* boss = BossScripts::Instance;
      if (!boss) {
        SkipCell("Monster", i, n, "is the boss, and this scene has none");
        continue;
      }
      boss->Init();
      boss->TransformMonster->SetPosition(GameMapTransform->TransformPoint(p));
      continue;
    }
    if (IsMissingMonster(n)) {
      SkipCell("Monster", i, n, "has no template in this game yet");
      continue;
    }
    if (!ImgTiles || n > ImgTiles->Count()) {
      SkipCell("Monster", i, n, "is beyond the tile sheet");
      continue;
    }
    eng::GameObject* block = SpawnUnderRoot(BlockPrefabs, p);
    if (!block) continue;
    if (auto* sr = block->GetComponent<eng::SpriteRenderer>())
      sr->SetSprite(&ImgTiles->sprites[static_cast<size_t>(n - 1)]);
    block->SetName(std::to_string(n));
  }
}

}  // namespace lumbro
