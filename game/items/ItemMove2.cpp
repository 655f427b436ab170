/*
 * Adds bouncing to the walk: the rigidbody carries the vertical motion while Walk shifts the
 * transform sideways.
 */
#include "game/items/ItemMove2.h"

#include "engine/core/GameObject.h"

namespace lumbro {

namespace {
constexpr float kGroundProbe = 0.28f;
}

void ItemMove2::Awake() {
  if (!Rigid) Rigid = gameObject().GetComponent<eng::Rigidbody2D>();
}

void ItemMove2::Update() {
  const eng::Vec3 p = transform().Position();
  // The velocity test stops a new bounce while the star is still rising within 0.28 of the ground.
  if (Rigid && eng::Physics2D::Raycast({p.x, p.y}, {0, -1}, kGroundProbe, WalkerGroundMask()) &&
      Rigid->Velocity().y <= 0.f)
    Rigid->SetVelocity({0, kBounceSpeed});
  Walk();
}

}  // namespace lumbro
