#pragma once
// The templates ("Prefabs") that the level builders place: each builds a fresh, inactive
// object tree with its renderers, colliders, layers, tags and components.
#include <span>
#include <utility>

#include "engine/pool/TemplateRegistry.h"

namespace lumbro {

using TemplateDef = std::pair<const char*, eng::TemplateRegistry::Builder>;
/// Registers in "Prefabs" each template not registered yet, so every registration is idempotent.
void RegisterMissing(eng::TemplateRegistry& registry, std::span<const TemplateDef> templates);

/// Registers every level template in the folder "Prefabs" (idempotent).
void RegisterPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
