/*
 * Creates UI child objects with their rect already placed, and recolours the image of existing
 * ones.
 */
#include "game/ui/UiHelpers.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"

namespace lumbro {

void SetTint(eng::GameObject& object, eng::Color color) {
  // An object without a UIImage is left as it is; the colour replaces the old one, alpha included.
  if (auto* image = object.GetComponent<eng::UIImage>()) image->color = color;
}

eng::GameObject& UiObject(eng::Scene& scene, eng::Transform& parent, std::string_view name, eng::Vec2 anchor,
                          eng::Vec2 pos, eng::Vec2 size) {
  eng::GameObject& go = scene.CreateObject(std::string(name), &parent);
  auto& rect = go.AddComponent<eng::UIRect>();
  rect.SetAnchor(anchor);
  rect.anchoredPosition = pos;
  rect.sizeDelta = size;
  return go;
}

}  // namespace lumbro
