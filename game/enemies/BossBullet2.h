#pragma once
// The scripted boss's lobbed shot: thrown up and sideways, spinning, it falls under gravity and
// goes back to the pool where it lands on the ground (or falls below the level).
#include "engine/core/Component.h"

namespace eng {
class Rigidbody2D;
}  // namespace eng

namespace lumbro {

class BossBullet2 final : public eng::Component {
 public:
  BossBullet2() : Component(eng::kHookNone) {}

  /// Scene setting of the template: the shot's body.
  eng::Rigidbody2D* Rigid = nullptr;

  /// Throws the shot from world (x, y): to the left when direct, else to the right.
  void Init(float x, float y, bool direct);

  void OnTriggerEnter2D(eng::Collider2D& other) override;
};

}  // namespace lumbro
