#pragma once
// Power-ups that rise out of a box: the mushroom, the extra life and the fire item. The hero's
// contact probe adds the points; PlayerHitMushRoom gives the kind's own reward and shrinks it away.
#include "game/items/BasicItem.h"

namespace eng {
class SpriteRenderer;
class Collider2D;
class Rigidbody2D;
}  // namespace eng

namespace lumbro {

class ItemMove;

/// The rise out of a box shared by the power-ups: up a tile behind the box with the collider
/// off and no gravity, then in front, solid and falling; the walker (if given) starts after.
void RiseOutOfBox(eng::Component& item, eng::SpriteRenderer* render, eng::Collider2D* collider, eng::Rigidbody2D* rigid,
                  eng::Component* walker);
/// A collected power-up stops, turns its collider off and shrinks away into its pool.
void ShrinkAway(eng::Component& item, eng::Collider2D* collider, eng::Rigidbody2D* rigid);

class Mushroom : public BasicItem {
 public:
  Mushroom() : BasicItem(eng::kHookNone) {}
  /// Found on the object when left null.
  eng::SpriteRenderer* Render = nullptr;
  eng::Collider2D* MushroomCollider = nullptr;
  eng::Rigidbody2D* Rigid = nullptr;

  /// Collected: walker off, effect on the hero, collider off, shrink, back to the pool.
  virtual void PlayerHitMushRoom();
  /// Rise out of the box, then walk.
  void Init();
  /// Rise out of the box, then stay.
  void Init2();

  void Awake() override;
  void OnDisable() override;

 protected:
  void Rise(bool walkAfter);
  ItemMove* Walker() const;
  void FindParts();
};

}  // namespace lumbro
