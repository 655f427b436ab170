#pragma once
// A designer's picture of a whole level: every tile, item, monster and pipe the game built for
// it, drawn by the game's own renderers into one picture.
#include <string>

namespace eng {
class Scene;
}

namespace lumbro {

struct GameWorld;

/// Draws the level now in play into a PNG of `height` pixels, as wide as the level at that
/// scale. False (with the reason in error) when there is no level or the file cannot be written.
bool SaveOverview(eng::Scene& scene, GameWorld& w, const std::string& path, int height, std::string& error);

}  // namespace lumbro
