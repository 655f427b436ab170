/*
 * Gives the engine a name for each physics layer constant except Default. BuildGameScene calls it
 * before it registers prefabs and creates objects.
 */
#include "game/core/GameTypes.h"

#include "engine/physics/Physics.h"

namespace lumbro::Layers {

void Define() {
  eng::LayerMask::Define(Ground, "Ground");
  eng::LayerMask::Define(Box, "Box");
  eng::LayerMask::Define(Coin, "Coin");
  eng::LayerMask::Define(Monster, "Monster");
  eng::LayerMask::Define(Finish, "Finish");
  eng::LayerMask::Define(Player, "Player");
  // The registered name differs from the constant: a lookup by name needs "Pipe", not
  // "PipeSensor". Wake likewise goes by "Active".
  eng::LayerMask::Define(PipeSensor, "Pipe");
  eng::LayerMask::Define(Zone, "Zone");
  eng::LayerMask::Define(Item, "Item");
  eng::LayerMask::Define(Hazard, "Hazard");
  eng::LayerMask::Define(Limit, "Limit");
  eng::LayerMask::Define(Wake, "Active");
  eng::LayerMask::Define(HeroShot, "HeroShot");
  eng::LayerMask::Define(BossShot, "BossShot");
  eng::LayerMask::Define(Sensor, "Sensor");
  eng::LayerMask::Define(GunShot, "GunShot");
  eng::LayerMask::Define(Carrier, "Carrier");
}

}  // namespace lumbro::Layers
