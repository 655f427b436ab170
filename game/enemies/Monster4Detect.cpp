#include "game/enemies/Monster4Detect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Monster4.h"
#include "game/level/EffectSpawner.h"

namespace lumbro {

void Monster4Detect::OnEnable() {
  IsLive = true;
  CanAttack = true;
  IsActive = false;
  if (_collider) _collider->SetEnabled(true);
  if (MonsterAnimator) MonsterAnimator->SetEnabled(false);
}

void Monster4Detect::KillMonsterMode2() {
  if (!IsLive) return;  // a second hit in the same frame takes nothing more
  IsLive = false;
  const eng::Vec3 at = TransformMonster->Position();
  if (auto* effects = EffectSpawner::Instance) effects->CreatePlayerBulletKillMonsterEffect(at.x, at.y);
  Recycle();
}

void Monster4Detect::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) WakeUp();
}

void Monster4Detect::Recycle() {
  // A zone without its plant is a broken template: it is only switched off, since it came from
  // no pool of its own.
  if (Monster)
    Monster->RemoveMonster();
  else
    gameObject().SetActive(false);
}

}  // namespace lumbro
