#pragma once
// Templates of what the hero throws: the fire ball.
namespace eng {
class TemplateRegistry;
}

namespace lumbro {
/// Registers them in the folder "Prefabs"; names already taken are left alone.
void RegisterHeroPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
