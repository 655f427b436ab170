#pragma once
// Small helpers for building and changing UI objects.
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Scene;
class Transform;
class UIRect;
}  // namespace eng

namespace lumbro {

/// Tints the image of a UI object (the attack button is dimmed without fire power).
void SetTint(eng::GameObject& object, eng::Color color);
/// A child UI object with a rect anchored at anchor (0..1 of the parent), placed at pos and sized size
/// (reference pixels, y up).
eng::GameObject& UiObject(eng::Scene& scene, eng::Transform& parent, std::string_view name, eng::Vec2 anchor,
                          eng::Vec2 pos, eng::Vec2 size);

}  // namespace lumbro
