#include "game/prefabs/HeroPrefabs.h"

#include "game/prefabs/Prefabs.h"

namespace lumbro {

void RegisterHeroPrefabs(eng::TemplateRegistry& /*registry*/) {}

}  // namespace lumbro
