// The hero's fire attack: the throw and its 0.2 s guard.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "game/hero/PlayerBullet.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/ui/SoundController.h"

namespace lumbro {

namespace {
constexpr const char* kEndAttack = "EndAttack";
constexpr float kAttackSeconds = 0.2f;
constexpr float kThrowHeight = 0.3f;  // above the hero's feet: about his hands
}  // namespace

void PlayerController::PlayerAttack() {
  // A delayed call dies with a deactivated hero; a guard left set by one would forbid fire for
  // the rest of the game (and hold back his idle pose), so a guard without its timer is stale.
  if (_isAttacking && !IsInvoking(kEndAttack)) _isAttacking = false;
  // Without fire power there is nothing to throw. Nor while he dies, or a scripted walk
  // (pipe, flag) has taken his controls.
  if (!m_isPlaying || _isSlipOn || !m_canAttack || _isAttacking) return;
  _isAttacking = true;
  PlayAnimation(HeroAnimations::Throw, false);

  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  if (pool.Registry().Find(PlayerBullet)) {
    const eng::Vec3 at = PlayerTransform->Position() + eng::Vec3{0, kThrowHeight, 0};
    eng::Transform* root = GameMap::Instance ? GameMap::Instance->GameMapTransform : nullptr;
    eng::GameObject& ball = pool.Spawn(PlayerBullet, root, at);
    if (auto* bullet = ball.GetComponent<lumbro::PlayerBullet>())
      bullet->Direct = {FacingLeft() ? -1.f : 1.f, 0, 0};
    else
      eng::Log::Error("PlayerAttack: template \"" + PlayerBullet + "\" has no PlayerBullet component");
  } else {
    eng::Log::Error("PlayerAttack: no template \"" + PlayerBullet + "\" to throw");
  }

  Invoke(kEndAttack, kAttackSeconds, [this] { _isAttacking = false; });
  if (auto* s = SoundController::Instance) s->PlayerSound(s->Fire);
}

}  // namespace lumbro
