#pragma once
// The templates ("Prefabs") that the level builders place: each builds a fresh, inactive
// object tree with its renderers, colliders, layers, tags and components.
#include <span>
#include <utility>

#include "engine/pool/TemplateRegistry.h"

namespace eng {
class AssetStore;
class GameObject;
class Scene;
class SpriteAnimation;
}  // namespace eng

namespace lumbro {

using TemplateDef = std::pair<const char*, eng::TemplateRegistry::Builder>;
/// Registers in "Prefabs" each template not registered yet, so every registration is idempotent.
void RegisterMissing(eng::TemplateRegistry& registry, std::span<const TemplateDef> templates);

/// A sprite and its clips from sheet on go, showing the first frame of "Move" until a clip plays.
/// Without assets (a bare test scene) the object simply draws nothing.
eng::SpriteAnimation& AddLook(eng::GameObject& go, eng::AssetStore* assets, const char* sheet);
/// Monsters and bosses find each other and the hero by queries, never by pushing. Called once,
/// when the game scene is made.
void KeepMonstersOffBodies(eng::Scene& scene);

/// Registers every level template in the folder "Prefabs" (idempotent).
void RegisterPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
