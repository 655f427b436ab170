#include "game/items/MushroomLive.h"

#include "engine/core/Transform.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"

namespace lumbro {

void MushroomLive::PlayerHitMushRoom() {
  if (auto* manager = ManagerController::Instance) manager->AddLive(1);
  auto* hero = PlayerController::Instance;
  if (auto* map = GameMap::Instance; map && hero && hero->PlayerTransform) {
    const eng::Vec3 p = hero->PlayerTransform->Position();
    map->CreateScoreText(p.x, p.y + 1.f, "1UP");
  }
  Mushroom::PlayerHitMushRoom();
}

}  // namespace lumbro
