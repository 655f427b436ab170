#pragma once
// Templates of the special monsters: the pipe plant, the bouncing walker, the bobbing flyer,
// the leaping fish and its spawner; and the flyer that drops walkers, one object of the scene
// on its carrier.
namespace eng {
class AssetStore;
class Scene;
class TemplateRegistry;
}  // namespace eng

namespace lumbro {
/// Registers them in the folder "Prefabs"; names already taken are left alone.
void RegisterWildMonsterPrefabs(eng::TemplateRegistry& registry);
/// Builds the dropping flyer on its carrier (hidden until a map asks for it).
void BuildMonster9Scene(eng::Scene& scene, eng::AssetStore* assets);
}  // namespace lumbro
