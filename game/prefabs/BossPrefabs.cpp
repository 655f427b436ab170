#include "game/prefabs/BossPrefabs.h"

#include "game/prefabs/Prefabs.h"

namespace lumbro {

void RegisterBossPrefabs(eng::TemplateRegistry& /*registry*/) {}

void BuildBossScene(eng::Scene& /*scene*/, eng::AssetStore* /*assets*/) {}

}  // namespace lumbro
