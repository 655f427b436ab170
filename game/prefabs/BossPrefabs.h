#pragma once
// The bosses: the walking boss and the scripted boss's shots as templates, and the scripted boss
// itself, one object kept in the scene.
namespace eng {
class AssetStore;
class Scene;
class TemplateRegistry;
}  // namespace eng

namespace lumbro {
/// Registers the boss templates in the folder "Prefabs"; names already taken are left alone.
void RegisterBossPrefabs(eng::TemplateRegistry& registry);
/// Builds the scripted boss in the scene (it hides itself until a level places it).
void BuildBossScene(eng::Scene& scene, eng::AssetStore* assets);
}  // namespace lumbro
