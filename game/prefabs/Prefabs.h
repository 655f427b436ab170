#pragma once
// The templates ("Prefabs") that the level builders place: each builds a fresh, inactive
// object tree with its renderers, colliders, layers, tags and components.
namespace eng { class TemplateRegistry; }

namespace lumbro {
/// Registers every level template in the folder "Prefabs" (idempotent).
void RegisterPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
