#pragma once
// A bullet fired by a gun: it flies straight at a constant speed, hurts the hero on touch, drops
// out of the level when he stomps it, and goes back to the pool when it leaves the activation
// zone. One that leaves the gun outside the zone (which would never tell it to go) goes at once,
// and a stomped one goes once it has fallen below the level.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class SpriteRenderer;
class Rigidbody2D;
}  // namespace eng

namespace lumbro {

class GunBullet : public eng::Component {
 public:
  GunBullet() : eng::Component(eng::kHookUpdate) {}
  // Scene settings of the template.
  eng::SpriteRenderer* Render = nullptr;
  eng::Rigidbody2D* GunBulletRigid = nullptr;
  eng::Transform* GunBulletTransform = nullptr;
  eng::Collider2D* GunBulletCollider = nullptr;
  /// Flight direction; its x is set to -1 or +1 when it is fired. Every activation takes the
  /// template's value again.
  eng::Vec3 Direct{-1, 0, 0};
  /// Units per second.
  float Speed = 3.f;
  /// Flying (false once stomped).
  bool IsActive = true;

  /// Sets it off: to the right when direct, else to the left (the sprite mirrored to match).
  void Init(bool direct);
  /// Stomped: it stops, loses its collider and drops.
  virtual void KillGunBulllet();

  /// The clip its sprite plays in flight.
  virtual const char* FlightClip() const { return "Bullet"; }
  /// Is it inside the activation zone now?
  bool InZone() const { return m_inZone; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;

 protected:
  void Recycle();

 private:
  bool BelowTheLevel() const;
  eng::Vec3 m_templateDirect;
  bool m_inZone = false;
  float m_firedFor = -1;  // seconds since Init, -1 when not fired by a gun
  float m_fallenFor = 0;  // seconds since it was stomped
};

}  // namespace lumbro
