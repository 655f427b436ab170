#pragma once
// Templates of the other maps' moving platforms (to and fro, up and down, the big motor
// platform, the zigzag), the falling platform, the crumbling block and the saw.
namespace eng {
class TemplateRegistry;
}

namespace lumbro {
/// Registers them in the folder "Prefabs" under the names GameMap uses; names already taken are left alone.
void RegisterPlatformPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
