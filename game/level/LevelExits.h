#pragma once
// The level's ways out that live in the scene, one of each: the finish pole with its flag, the
// key with its story panel, and the hint text of the tutorial signs.
namespace eng {
class AssetStore;
class Scene;
}  // namespace eng

namespace lumbro {

class GamePage;

/// Builds them hidden; the level builders show and place them. The story panel goes on the
/// page's canvas (so its skip button is tapped like the page's own), or on a canvas of its own
/// when there is no page.
void BuildLevelExits(eng::Scene& scene, eng::AssetStore* assets, GamePage* page);

}  // namespace lumbro
