// The walks that take the hero out of the player's hands: into a pipe, down the flag pole,
// up to the key.
#include "game/hero/PlayerController.h"

#include "engine/core/Scene.h"

namespace lumbro {

namespace {
constexpr eng::Vec2 kDown{0, -1};
}

void PlayerController::CheckPipe() {
  // Looks for a pipe entry sensor under the feet.
  _hit = eng::Physics2D::BoxCast(ProbeOrigin(), {_boundsize.x, 0.01f}, 0, kDown, 0.1f, PipeMask);
}

void PlayerController::SlipVertical() {}
void PlayerController::SlipHorizotal() {}
void PlayerController::PlayerHitFinish(eng::Collider2D& /*finish*/) {}
void PlayerController::PlayerHitKey() {}
eng::Co PlayerController::MoveToFinish() { co_return; }

}  // namespace lumbro
