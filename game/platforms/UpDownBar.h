#pragma once
// The area on top of a lift bar: the hero standing in it becomes a child of the bar, so he rises
// with it, and is let go when he leaves it. It sits on the carrier layer, which only the hero's
// body meets, and it answers only to the hero's own colliders.
#include "engine/core/Component.h"

namespace lumbro {

class UpDownBar final : public eng::Component {
 public:
  UpDownBar() : eng::Component(eng::kHookNone) {}

  /// Detaches the hero if he rides this bar (keeping where he is in the world).
  static void LetGo(eng::Transform& bar);

  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;
  /// A bar recycled with the level must not take the hero into the pool with it.
  void OnDisable() override;

 private:
  eng::Transform& Bar() const;
};

}  // namespace lumbro
