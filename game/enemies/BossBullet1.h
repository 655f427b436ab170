#pragma once
// The scripted boss's straight shot: flies along Direct until it leaves the activation zone
// (out of sight), falls below the level or has flown for kLifetime seconds, then goes back to
// the pool. It hurts by its tag; it never stops at walls.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class SpriteRenderer;
}  // namespace eng

namespace lumbro {

class BossBullet1 final : public eng::Component {
 public:
  BossBullet1() : Component(eng::kHookUpdate) {}

  /// A shot thrown outside the zone and outrun by it never leaves it: this bounds its flight.
  static constexpr float kLifetime = 10.f;

  // Scene settings of the template.
  eng::Transform* BulletTransform = nullptr;
  /// Units per second.
  int Speed = 4;
  /// The drawing points right; flipped while it flies left.
  eng::SpriteRenderer* Render = nullptr;

  /// (-1, 0, 0) or (1, 0, 0); the boss sets it after taking the shot from the pool.
  eng::Vec3 Direct{0, 0, 0};

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;

 private:
  void Recycle();
};

}  // namespace lumbro
