/*
 * Walks like its base, but a stomp calls KillPlayer on the hero, unless IsImmortal or IsProteced
 * holds, and leaves the monster unchanged.
 */
#include "game/enemies/Monster3.h"

#include "engine/core/Transform.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

void Monster3::Start() { TransformMonster = &transform(); }

void Monster3::Update() { Walk(_render); }

void Monster3::KillMonsterMode1() {
  PlayerController* hero = PlayerController::Instance;
  if (hero && !hero->IsImmortal() && !hero->IsProteced()) hero->KillPlayer();
}

}  // namespace lumbro
