#pragma once
// The hero's fire ball: flies along the ground at a fixed horizontal speed, hops on every floor
// it touches, knocks out the first monster it meets and goes out at the first wall or target;
// one that falls out of the level goes back to the pool at once.
// It finds floors, walls and targets by queries, never by contacts: its body collides with the
// ground and boxes only (see the template), so nothing it passes is pushed or told.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace eng {
class ParticleBurst;
class SpriteAnimation;
class SpriteRenderer;
}  // namespace eng

namespace lumbro {

class PlayerBullet final : public eng::Component {
 public:
  PlayerBullet() : Component(eng::kHookUpdate) {}

  /// Horizontal speed of every ball, units per second.
  static constexpr float kSpeed = 8.f;
  /// Vertical speed a floor contact gives, units per second.
  static constexpr float kHopSpeed = 4.f;
  static constexpr float kGravityScale = 2.5f;
  /// Seconds a stopped ball lingers (its flames fading) before it goes back to the pool.
  static constexpr float kRemoveDelay = 0.5f;
  /// The trail is a few small bursts thrown in turn; a burst is thrown again only after its
  /// embers have died, so the trail never jumps.
  static constexpr int kFlameBursts = 4;
  static constexpr float kFlameInterval = 0.05f;

  // ---- scene references (the template sets them) ----
  eng::Transform* BulletTransform = nullptr;
  eng::Rigidbody2D* BulletRigidbody = nullptr;
  /// Direction of flight: (-1, 0, 0) or (1, 0, 0); the throw sets it after the spawn.
  eng::Vec3 Direct{-1, 0, 0};
  /// The circle collider's radius in world units, read when the ball first starts.
  float _radius = 0;
  /// What the last target query found.
  eng::RaycastHit2D _hit;
  /// The flame trail (world-space embers, so they stay behind the ball).
  std::array<eng::ParticleBurst*, kFlameBursts> FireEffect{};
  /// The ball's image, on its own child object (hidden when the ball stops).
  eng::SpriteRenderer* Render = nullptr;
  /// The ball is flying.
  bool IsActive = true;

  /// Back into the pool; called 0.5 s after the ball stops.
  void RemoveBullet();
  /// The flames are being thrown (false once the ball has stopped).
  bool FlameLoops() const { return m_flameLoops; }

  void Start() override;
  /// The activation reset: every ball taken from the pool flies from here.
  void OnEnable() override;
  void Update() override;

 private:
  void DelayRemove();
  /// Under the level's fall-out zone, where no floor can ever catch the ball again.
  bool BelowTheLevel(float y) const;
  /// A solid (not trigger) collider of the mask within distance along direction.
  bool SolidAlong(eng::Vec2 from, eng::Vec2 direction, float distance, uint32_t mask);
  /// Knocks out a monster the ball touches; true when anything of the mask is touched.
  bool HitTarget(eng::Vec2 at, uint32_t mask);
  void ThrowFlames(float dt);

  std::vector<eng::RaycastHit2D> m_hits;  // reused by the floor and wall probes
  float m_flameClock = 0;
  int m_nextFlame = 0;
  bool m_flameLoops = false;
};

}  // namespace lumbro
