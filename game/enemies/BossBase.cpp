#include "game/enemies/BossBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"
#include "game/ui/SoundController.h"

namespace lumbro {

namespace {
constexpr float kInvulnerableSeconds = 1.f;
constexpr float kWinDelaySeconds = 3.f;
}  // namespace

void BossBase::Awake() {
  if (!BossTransform) BossTransform = &transform();
}

void BossBase::OnEnable() {
  if (BossAnimator) BossAnimator->Play("Move");
  _isMoveLeft = true;
  _hp = Hp;
  if (Render) Render->flipX = false;
  // Just outside its own body, so the wall probe never finds the boss itself.
  _radius = BossCollider ? BossCollider->GetBounds().size.x * 0.5f + 0.01f : 0.f;
  CanBeAttack = true;
  if (BossCollider) BossCollider->SetEnabled(true);
  if (auto* body = gameObject().GetComponent<eng::Rigidbody2D>()) {
    body->SetGravityScale(1);
    body->SetVelocity({0, 0});
  }
}

void BossBase::Update() {
  if (!Active) return;
  const float d = _isMoveLeft ? -1.f : 1.f;
  const eng::Vec3 at = BossTransform->Position() + eng::Vec3{d, 0, 0} * (scene().time().deltaTime * MoveSpeed);
  BossTransform->SetPosition(at);
  const GameMap* map = GameMap::Instance;
  _hit = eng::Physics2D::Raycast(at.xy(), {d, 0}, _radius, map ? map->MonsterGroundMask : 0);
  if (!_hit) return;
  _isMoveLeft = !_isMoveLeft;
  if (Render) Render->flipX = !_isMoveLeft;
}

void BossBase::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) Active = true;
}

bool BossBase::AttackBoss() {
  // Dead, it has no body to stomp; a stray call must not win the level twice.
  if (!CanBeAttack || _hp < 1) return false;
  if (BossAnimator) BossAnimator->Play("Hit");
  CanBeAttack = false;
  StartCoroutine(ReactiveCanBeAttack(), "ReactiveCanBeAttack");
  _hp -= 1;
  PlaySfx(&SoundController::BossHit);
  if (_hp >= 1) return true;
  if (BossCollider) BossCollider->SetEnabled(false);
  if (auto* body = gameObject().GetComponent<eng::Rigidbody2D>()) {
    // With its body switched off nothing holds it up: it stays where it fell.
    body->SetGravityScale(0);
    body->SetVelocity({0, 0});
  }
  Active = false;
  if (BossAnimator) BossAnimator->Play("Die");
  StartCoroutine(ShowWin(), "ShowWin");
  return true;
}

eng::Co BossBase::ReactiveCanBeAttack() {
  co_await eng::WaitForSeconds(kInvulnerableSeconds);
  CanBeAttack = true;
  // "Hit" blinks for as long as the boss cannot be hurt; a dead boss keeps "Die".
  if (_hp >= 1 && BossAnimator) BossAnimator->Play("Move");
}

eng::Co BossBase::ShowWin() {
  co_await eng::WaitForSeconds(kWinDelaySeconds);
  if (PlayerController* hero = PlayerController::Instance) hero->EndPlay();
  const ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->ShowGameComplete();
}

}  // namespace lumbro
