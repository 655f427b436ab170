#include "game/enemies/Monster8.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/level/GameMap.h"

namespace lumbro {

void Monster8::OnEnable() {
  MonsterBase::OnEnable();
  if (RigidMonster) RigidMonster->SetGravityScale(kGravityScale);
}

void Monster8::Update() {
  if (!IsLive || !RigidMonster) return;  // a dead fish is taken by its death's own rule
  const GameMap* map = GameMap::Instance;
  if (!map || !map->BottomZone) return;
  if (RigidMonster->Velocity().y < 0 && TransformMonster->Position().y < map->BottomZone->Position().y) Recycle();
}

}  // namespace lumbro
