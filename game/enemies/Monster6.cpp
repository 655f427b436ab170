/*
 * Moves the transform up and down between two stored heights while alive and awake, then leaves
 * the motion to physics once it is stomped.
 */
#include "game/enemies/Monster6.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"

namespace lumbro {

void Monster6::OnEnable() {
  MonsterBase::OnEnable();
  if (MonsterRigidbody) MonsterRigidbody->SetGravityScale(0);
}

void Monster6::SetPosition() {
  const eng::Vec3 at = TransformMonster->Position();
  // Placed at y = 3, it turns above 4 and below 2; a new place needs a new call, as Update never
  // recomputes these.
  _topPosition = at + eng::Vec3{0, kReach, 0};
  _bottomPosition = at - eng::Vec3{0, kReach, 0};
  _isMovingUp = true;
}

void Monster6::Update() {
  if (!IsLive || !IsActive) return;
  const float step = Speed * scene().time().deltaTime;
  if (_isMovingUp) {
    TransformMonster->SetPosition(TransformMonster->Position() + eng::Vec3{0, step, 0});
    if (TransformMonster->Position().y > _topPosition.y) _isMovingUp = false;
  } else {
    TransformMonster->SetPosition(TransformMonster->Position() - eng::Vec3{0, step, 0});
    if (TransformMonster->Position().y < _bottomPosition.y) _isMovingUp = true;
  }
}

void Monster6::KillMonsterMode1() {
  if (!IsLive) return;
  // The knock-out throws it upward at 4; without weight it would keep rising and never pass the
  // height at which the base's fall-out loop recycles it.
  if (MonsterRigidbody) MonsterRigidbody->SetGravityScale(1);
  if (_render) _render->flipY = true;
  if (MonsterAnimator) MonsterAnimator->Play("Die");
  MonsterBase::KillMonsterMode2();
}

}  // namespace lumbro
