/*
 * Steers a bouncing walker by writing its body's velocity. Activation restores direction, facing
 * and gravity on top of the base reset; while alive and awake it then probes below and ahead each
 * frame, and a stomp hands over to the base knock-out.
 */
#include "game/enemies/Monster5.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"

namespace lumbro {

namespace {
uint32_t GroundMask() {
  const PlayerController* hero = PlayerController::Instance;
  const GameMap* map = GameMap::Instance;
  return hero ? hero->GroundMask : map ? map->GroundMask : 0;
}
}  // namespace

void Monster5::OnEnable() {
  MonsterBase::OnEnable();
  // Zero until Start has run, so the first activation keeps the template's Direct; later ones undo
  // whatever turn the last life ended on.
  if (m_startDirection != 0) Direct.x = m_startDirection;
  IsFacingRight = Direct.x > 0;
  IsMoveLeft = !IsFacingRight;
  if (_render) _render->flipX = IsFacingRight;
  if (MonsterRigidbody) MonsterRigidbody->SetGravityScale(1);
}

void Monster5::Start() {
  m_startDirection = Direct.x < 0 ? -1.f : 1.f;
  if (MonsterRigidbody) MonsterRigidbody->SetGravityScale(1);
}

void Monster5::Update() {
  if (!IsLive || !IsActive || !MonsterTransform || !MonsterRigidbody) return;
  const uint32_t ground = GroundMask();
  const eng::Vec2 feet = MonsterTransform->Position().xy();
  if (eng::Physics2D::Raycast(feet, {0, -1}, 0, ground))
    MonsterRigidbody->SetVelocity({MonsterRigidbody->Velocity().x, kBounce});
  if (eng::Physics2D::Raycast({feet.x, feet.y + 0.01f}, {Direct.x, 0}, kWallRay, ground)) {
    IsFacingRight = !IsFacingRight;
    Direct.x = IsFacingRight ? 1.f : -1.f;
    IsMoveLeft = !IsFacingRight;
    if (_render) _render->flipX = IsFacingRight;
  }
  // After a turn to Direct.x = 1 the sideways speed is 2 in the same frame; y is read back so that
  // a bounce just set survives.
  MonsterRigidbody->SetVelocity({Direct.x * kWalkSpeed, MonsterRigidbody->Velocity().y});
}

void Monster5::KillMonsterMode1() {
  if (!IsLive) return;
  if (_render) _render->flipY = true;
  if (MonsterAnimator) MonsterAnimator->Play("Die");
  MonsterBase::KillMonsterMode2();
}

}  // namespace lumbro
