#pragma once
// Templates of the level's hazards (spikes, fire bars, leaping fire, guns and their bullets),
// the lift shaft, the monsters' turn markers, and the pipe and tutorial-sign areas.
namespace eng {
class GameObject;
class TemplateRegistry;
}  // namespace eng

namespace lumbro {
/// Registers them in the folder "Prefabs" under the names GameMap uses; names already taken are left alone.
void RegisterHazardPrefabs(eng::TemplateRegistry& registry);
/// Makes a sized box object an invisible trap area: named "Trap", on the hazard layer with the
/// tag "FireRotate", its collider a trigger. Touching it hurts the hero like a fire bar; his fire
/// balls fly through it, and the activation zone does not meet it.
void MakeTrapArea(eng::GameObject& area);
}  // namespace lumbro
