#pragma once
// A coin placed in the level. The hero's contact probe adds the coin and the points; the coin
// itself only plays its vanish and goes back to its pool.
#include "game/items/BasicItem.h"

namespace eng {
class SpriteAnimation;
class CircleCollider2D;
}  // namespace eng

namespace lumbro {

class Coin final : public BasicItem {
 public:
  Coin() : BasicItem(eng::kHookNone) {}
  /// Clips "Show" and "Hide"; found on the object when left null.
  eng::SpriteAnimation* CoinAnimator = nullptr;

  /// Collected (by the hero or by a bumped box below it): effect, collider off, "Hide".
  void PlayerHitCoin();
  /// End of the "Hide" clip: back to the pool.
  void EndHideCoin();

  void Awake() override;
  void OnEnable() override;

 private:
  eng::CircleCollider2D* Collider();
};

}  // namespace lumbro
