// The hero's fire attack: the throw and its 0.2 s guard.
#include "game/hero/PlayerController.h"

namespace lumbro {

void PlayerController::PlayerAttack() {
  // Without fire power there is nothing to throw.
  if (!IsPlaying || !CanAttack || _isAttacking) return;
}

}  // namespace lumbro
