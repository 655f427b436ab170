#include "game/level/LevelExits.h"

namespace lumbro {

void BuildLevelExits(eng::Scene& /*scene*/, eng::AssetStore* /*assets*/) {}

}  // namespace lumbro
