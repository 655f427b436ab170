#pragma once
// A chain of fireballs turning clockwise about its anchor, from the moment it is placed; nothing
// wakes it. The harm is in the balls' tag ("FireRotate"): the hero's contact check does the rest.
#include <vector>

#include "game/items/BasicItem.h"

namespace eng {
class SpriteAnimation;
}

namespace lumbro {

class FireRotate final : public BasicItem {
 public:
  FireRotate() : BasicItem(eng::kHookUpdate) {}
  /// The arm that turns, with the balls on it; scene setting.
  eng::Transform* FireRotateTransform = nullptr;
  /// Degrees per second, clockwise.
  float Speed = 90.f;

  /// Every copy taken from the pool starts with its arm pointing right.
  const char* MissingPart() const override { return FireRotateTransform ? nullptr : "a fire chain without its arm"; }
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  std::vector<eng::SpriteAnimation*> m_flames;  // the balls' flicker
};

}  // namespace lumbro
