#include "game/enemies/Monster1.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteAnimation.h"

namespace lumbro {

void Monster1::Start() { TransformMonster = &transform(); }

void Monster1::Update() { Walk(_render); }

void Monster1::KillMonsterMode1() {
  if (MonsterAnimator) MonsterAnimator->Play("Die");
  // The squash replaces the builder's larger scale.
  TransformMonster->SetLocalScale({1, 0.3f, 0});
  MonsterBase::KillMonsterMode1();
}

}  // namespace lumbro
