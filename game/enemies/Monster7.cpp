/*
 * Adds a hop to the shared walk: the body's velocity handles the vertical part, while Walk moves
 * the transform sideways. Both deaths start the clip before the base handles the kill.
 */
#include "game/enemies/Monster7.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteAnimation.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"

namespace lumbro {

void Monster7::OnEnable() {
  MonsterMove1::OnEnable();
  if (RigidMonster) RigidMonster->SetGravityScale(1);
  // The base reset leaves flipX true, so this second mirroring shows the sprite as drawn while it
  // walks left.
  TransformMonster->SetLocalScale({-1, 1, 0});
}

void Monster7::Update() {
  if (!IsLive || !IsActive) return;
  if (MonsterTransform && RigidMonster) {
    const PlayerController* hero = PlayerController::Instance;
    const GameMap* map = GameMap::Instance;
    const uint32_t groundMask = hero ? hero->GroundMask : map ? map->GroundMask : 0;
    const eng::Vec3 feet = MonsterTransform->Position();
    const eng::RaycastHit2D ground = eng::Physics2D::Raycast({feet.x, feet.y}, {0, -1}, 0.11f, groundMask);
    if (ground && !ground.collider->IsTrigger()) RigidMonster->SetVelocity({RigidMonster->Velocity().x, 4.f});
  }
  Walk(_render);
}

void Monster7::KillMonsterMode1() {
  if (MonsterAnimator) MonsterAnimator->Play("Die");
  // In mid-air the base calls the virtual KillMonsterMode2, which lands in the override below and
  // plays the clip again.
  MonsterBase::KillMonsterMode1();
}

void Monster7::KillMonsterMode2() {
  if (MonsterAnimator) MonsterAnimator->Play("Die");
  MonsterBase::KillMonsterMode2();
}

}  // namespace lumbro
