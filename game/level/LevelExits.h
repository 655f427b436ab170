#pragma once
// The level's ways out that live in the scene, one of each: the finish pole with its flag, the
// key with its story panel, and the hint text of the tutorial signs.
namespace eng {
class AssetStore;
class Scene;
}  // namespace eng

namespace lumbro {
/// Builds them hidden; the level builders show and place them.
void BuildLevelExits(eng::Scene& scene, eng::AssetStore* assets);
}  // namespace lumbro
