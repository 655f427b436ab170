#pragma once
// Templates of the boxes, the pickups they release, the level's coins, the spring, score texts
// and the small effects.
namespace eng {
class TemplateRegistry;
}

namespace lumbro {
/// Registers them in the folder "Prefabs" under the names GameMap uses (idempotent).
void RegisterItemPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
