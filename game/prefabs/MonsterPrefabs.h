#pragma once
// Templates of the walking monsters: the plain walker, the shell walker, the spiny walker and
// the hopper; and, through WildMonsterPrefabs, the special kinds.
namespace eng {
class TemplateRegistry;
}

namespace lumbro {
/// Registers them in the folder "Prefabs" under the names GameMap uses; names already taken are left alone.
void RegisterMonsterPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
