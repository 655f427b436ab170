/*
 * Stops the scene's time at scale 0 while hidden, and restores 1 when shown.
 */
#include "game/services/FacebookController.h"

#include "engine/core/Scene.h"

namespace lumbro {

void FacebookController::OnHideGame(bool isGameShown) { scene().time().timeScale = isGameShown ? 1.f : 0.f; }

}  // namespace lumbro
