#pragma once
// Templates of the level's hazards (spikes, fire bars, leaping fire, guns and their bullets),
// the lift shaft, the monsters' turn markers, and the pipe and tutorial-sign areas.
namespace eng {
class TemplateRegistry;
}

namespace lumbro {
/// Registers them in the folder "Prefabs" under the names GameMap uses; names already taken are left alone.
void RegisterHazardPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
