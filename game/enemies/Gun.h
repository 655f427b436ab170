#pragma once
// A gun fixed in the level: while the activation zone holds it and the hero is on its left, it
// fires a bullet to the left every TimeAttack seconds. Its clock runs all the time, so the first
// shot comes at once when it wakes with the hero on its left, or when he passes to its left.
#include <string>

#include "game/items/BasicItem.h"
#include "game/level/TemplateNames.h"

namespace eng {
class SpriteRenderer;
class SpriteAnimation;
}  // namespace eng

namespace lumbro {

class Gun final : public BasicBox {
 public:
  Gun() : BasicBox(eng::kHookUpdate) {}
  /// The gun never turns: nothing sets this, and it is cleared on every activation.
  bool IsFacingRight = false;
  /// Template of the bullets it fires (they carry GunBullet); scene setting.
  std::string BulletPrefab{Templates::GunBullet};
  /// The gun's sprite: its horizontal flip is the direction of the bullets; scene setting.
  eng::SpriteRenderer* GunRender = nullptr;
  /// The muzzle: where bullets start, and the x the hero is compared with; scene setting.
  eng::Transform* GunTransfrom = nullptr;
  /// Seconds between shots.
  float TimeAttack = 5.f;

  /// What the gun cannot work without, for the builder's warning; null when it is whole.
  const char* MissingPart() const override;

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;

 private:
  void Fire();
  float _countTime = 0;
};

}  // namespace lumbro
