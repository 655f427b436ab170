/*
 * Runs a walker through three states held in two flags: walking, curled (_stand) and rolling
 * (_isRotate). KillMonsterMode1 moves it between them, and Update acts on the result: curled it
 * does nothing, otherwise it sets the speed and hands the movement to Walk. While rolling it also
 * knocks out a neighbour and spins the shell.
 */
#include "game/enemies/Monster2.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

namespace {
constexpr float kRollProbe = 0.26f;
constexpr float kSpinDegreesPerSecond = 500.f;
}  // namespace

void Monster2::OnEnable() {
  MonsterMove1::OnEnable();
  _isRotate = false;
  _stand = false;
  if (Child) {
    // A shell reused after rolling would otherwise start its next life tilted.
    Child->SetLocalRotation(0);
    if (auto* sr = Child->gameObject().GetComponent<eng::SpriteRenderer>()) sr->flipX = true;
  }
}

void Monster2::Update() {
  if (_stand) return;
  eng::SpriteRenderer* shell = Child ? Child->gameObject().GetComponent<eng::SpriteRenderer>() : nullptr;
  if (_isRotate) {
    const PlayerController* hero = PlayerController::Instance;
    const eng::Vec3 at = TransformMonster->Position();
    eng::Physics2D::OverlapCircleAll({at.x, at.y}, kRollProbe, hero ? hero->MonsterMask : 0, m_found);
    for (eng::Collider2D* c : m_found) {
      eng::GameObject& other = c->gameObject();
      // The probe is centred on this shell, so it can find itself. The break after the first other
      // monster limits it to one knock-out per frame.
      if (&other == &gameObject() || !other.CompareTag(Tags::Monster)) continue;
      if (auto* monster = other.GetComponent<MonsterBase>()) monster->KillMonsterMode2();
      break;
    }
    if (Child) {
      const float spin = kSpinDegreesPerSecond * scene().time().deltaTime;
      Child->SetLocalRotation(Child->LocalRotation() + (IsFacingRight ? -spin : spin));
    }
    Speed = 4.f;
    IsActive = true;
  } else {
    Speed = 2.f;
  }
  Walk(shell);
}

void Monster2::KillMonsterMode1() {
  if (!IsLive) return;
  if (!_stand) {
    // Curled up, a rolling shell stops too; _isRotate waits for the next kick.
    CanAttack = false;
    _stand = true;
    if (MonsterAnimator) MonsterAnimator->Play("Curle");
    return;
  }
  CanAttack = true;
  // Kicked away from the hero; a shell right under him goes left.
  const PlayerController* hero = PlayerController::Instance;
  const float heroX = hero && hero->PlayerTransform ? hero->PlayerTransform->Position().x : 0.f;
  // With the shell at x 5 and the hero at 4, IsMoveLeft becomes false and it rolls right. Without
  // a hero, x 0 stands in for his position.
  IsMoveLeft = !(TransformMonster->Position().x > heroX);
  _isRotate = true;
  _stand = false;
  SetUpdatesPaused(false);  // it rolls, woken or not
}

}  // namespace lumbro
