#pragma once
// 2D physics over Box2D 2.4. World units are metres; angles of shapes are degrees.
//
// Bodies: a Rigidbody2D makes its object (and the colliders on it and on descendants
// without a body of their own) one Box2D body. Colliders without any body above them share
// the world's static bodies, with their shapes placed in world space: Box2D walks every
// body each step, and a level has thousands of such shapes. Moving a transform in code
// moves its body at once (before the next step or query), or rebuilds such a shape where
// it now is; each physics step writes dynamic bodies back to their transforms (as local
// positions when parented).
//
// Contacts need a dynamic body in the pair. Begin and end are queued during the step and
// delivered after it, to every component of both objects (OnTriggerEnter2D/Exit2D when
// either collider is a trigger, OnCollisionEnter2D/Exit2D otherwise). When a collider sits
// on an ancestor's body, the components of the body's object hear it too. Only objects
// active at delivery time are told; of the two, the older collider's side hears first.
// Disabling a collider or deactivating its object queues the end at once; like every
// event it is delivered after the next step (none while the time scale is 0). Destroying an
// object drops its pending events and its contacts without an end (the other side would
// get a collider that no longer exists). Rebuilding a shape (size, offset, trigger, scale)
// while it touches something is not an end: only a pair that no longer touches after the
// next step ends (and a pair that turned from solid to trigger, or back, ends and begins).
//
// Queries report triggers. A query that starts inside a collider or touches it reports it
// at distance 0, so a ray of length 0 is a point test. "All" queries return one hit per
// collider sorted by distance (ties in creation order of the colliders); overlap lists come
// in creation order. Queries see the shapes Box2D collides: polygons and boxes carry its
// 1 cm skin (b2_polygonRadius), circles are as they are; the query's own shape has none.
// Box2D rests polygons with their cores 1.5 cm apart, so a probe from a resting body's edge
// touches what it rests on, and a body stopped by a probe 1 cm short is not pushed back.
//
// Layers: b2Filter has 16 category bits, fewer than our 32 layers, so the layer filter is a
// contact filter over a 32 x 32 matrix (PhysicsWorld::SetLayerCollision; all pairs collide
// by default). The layer is read when a contact is made.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace eng {

class PhysicsWorld;
class PhysicsQuery;
class ContactTracker;
class Rigidbody2D;
class Collider2D;

/// Physics layers by name (0 to 31). Layer 0 is "Default".
class LayerMask final {
 public:
  static void Define(int layer, std::string_view name);
  /// -1 when the name is not defined.
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
  /// Bit mask of the named layers; unknown names are ignored.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
};

struct Bounds {
  Vec2 center;
  Vec2 size;
  Vec2 Min() const { return center - size * 0.5f; }
  Vec2 Max() const { return center + size * 0.5f; }
};

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D();
  BodyType GetBodyType() const { return m_type; }
  void SetBodyType(BodyType type);
  float GravityScale() const { return m_gravityScale; }
  void SetGravityScale(float scale);
  /// Linear velocity, units per second.
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  bool FixedRotation() const { return m_fixedRotation; }
  void SetFixedRotation(bool fixed);
  /// Torque in newton-metres, applied at the next step.
  void AddTorque(float torque);
  void AddForce(Vec2 force);
  float Mass() const;
  /// Contact friction of the body's colliders is theirs; linear drag is the body's.
  void SetLinearDamping(float damping);
  b2Body* Body() const { return m_body; }
  /// Resting out of the physics step, far from the play (see PhysicsWorld::SetActiveSpan); it
  /// has no Box2D body meanwhile (Body() is null). Any change made to the body or its colliders
  /// through the components brings it back first.
  bool Parked() const { return m_parked; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformChanged() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  b2Body* m_body = nullptr;
  BodyType m_type = BodyType::Dynamic;
  float m_gravityScale = 1;
  bool m_fixedRotation = false;
  float m_linearDamping = 0;
  Vec2 m_pendingVelocity;
  float m_pendingAngularVelocity = 0;  // degrees per second
  bool m_writingBack = false;          // set while the step writes the pose back, so it does not echo
  bool m_dirty = false;                // transform changed in code since the body was last placed
  int m_movingIndex = -1;              // in the world's list of bodies to write back (dynamic and kinematic)
  /// Brings a parked body back into the step before it is changed.
  void Unpark();
  bool m_parked = false;
  bool m_backThisStep = false;  // brought back since the last step: not parked again right after it
  int m_parkSlot = -1;  // in the world's list of parked bodies
  // While parked the body is out of Box2D: where it rests, its mass, and its colliders in the
  // order their fixtures were made (so the body made again is the same, mass to the last bit).
  Vec2 m_parkedAt;
  float m_parkedAngle = 0;  // radians
  float m_parkedMass = 0;
  std::vector<Collider2D*> m_parkOrder;
  PhysicsWorld* m_world = nullptr;
  Vec2 m_syncedPosition;                 // pose the body and the transform last agreed on
  float m_syncedAngle = 0;               // radians
  std::vector<Collider2D*> m_colliders;  // attached to this body (here or on descendants)
};

class Collider2D : public Component {
 public:
  Collider2D();
  bool IsTrigger() const { return m_isTrigger; }
  void SetTrigger(bool trigger);
  /// Shape offset from the object's position, in the object's local space.
  Vec2 Offset() const { return m_offset; }
  void SetOffset(Vec2 offset);
  float Friction() const { return m_friction; }
  void SetFriction(float friction);
  float Bounciness() const { return m_bounciness; }
  void SetBounciness(float bounciness);
  /// World-space axis-aligned bounds of the shape.
  Bounds GetBounds() const;
  /// The body this collider is attached to (its own object's or an ancestor's), or null if static.
  Rigidbody2D* AttachedRigidbody() const { return m_rigidbody; }
  /// True if the world point lies inside the shape, skin included (false while the collider is not in the world).
  bool OverlapPoint(Vec2 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformChanged() override;

 protected:
  /// Rebuilds the Box2D fixtures after a change of shape.
  void ShapeChanged();
  /// For BuildFixtures: adds one fixture with this collider's material, trigger flag and filter.
  void AddFixture(b2Body& body, const b2Shape& shape);
  /// Half extents below this have no area Box2D can use; such shapes get no fixture.
  static constexpr float kMinExtent = 5e-4f;

 private:
  friend class PhysicsWorld;
  friend class PhysicsQuery;
  friend class ContactTracker;
  /// Adds the shape's fixtures to the body. localOffset is the shape's centre (the collider's
  /// offset point) in the body's frame, localRotation the shape's rotation there (degrees),
  /// scale the collider object's lossy scale. A shared static body's frame is the world's.
  virtual void BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) = 0;
  /// Grows [lo, hi] by the shape placed in the world at centre, rotation (degrees) and scale.
  virtual void AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const = 0;
  bool m_isTrigger = false;
  Vec2 m_offset;
  float m_friction = 0.f;
  float m_bounciness = 0.f;
  Rigidbody2D* m_rigidbody = nullptr;
  int m_staticBody = -1;  // which of the world's shared static bodies, when no Rigidbody2D is above it
  std::vector<b2Fixture*> m_fixtures;
  bool m_attached = false;
  bool m_wantsWorld = false;  // OnEnable ran without OnDisable
  bool m_dirty = false;
  PhysicsWorld* m_world = nullptr;
  uint64_t m_serial;  // creation order: ties in query results break on it
  // The placement the fixtures were built with (see BuildFixtures), to skip needless rebuilds.
  // On a shared static body it is the world placement.
  Vec2 m_builtOffset;
  float m_builtRotation = 0;
  Vec2 m_builtScale;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 Size() const { return m_size; }
  void SetSize(Vec2 size);

 private:
  void BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) override;
  void AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const override;
  Vec2 m_size{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  float Radius() const { return m_radius; }
  void SetRadius(float radius);

 private:
  void BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) override;
  void AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const override;
  float m_radius = 0.5f;
};

/// Any simple polygon (convex or not, either winding), relative to the offset; split into
/// convex pieces for Box2D.
class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& Points() const { return m_points; }
  /// False, with an error logged, when the points make no usable polygon (fewer than three
  /// distinct points, no area, not finite) or cross themselves (then only the pieces found
  /// before the crossing collide).
  bool SetPoints(std::vector<Vec2> points);
  /// Number of convex pieces the polygon was split into (0 for an unusable one).
  int PieceCount() const { return static_cast<int>(m_pieceSizes.size()); }

 private:
  void BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) override;
  void AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const override;
  std::vector<Vec2> m_points;
  std::vector<Vec2> m_piecePoints;  // convex pieces, counter-clockwise, one after the other
  std::vector<int> m_pieceSizes;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;  // along the cast; 0 when the query started inside
  float fraction = 0;  // distance / cast length (0 for a zero-length cast)
  explicit operator bool() const { return collider != nullptr; }
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other object's collider
  Collider2D* otherCollider = nullptr;  // this object's collider
  Rigidbody2D* rigidbody = nullptr;     // the other's body, if any
  /// This object's velocity minus the other's at the contact point, as the contact began
  /// (before the solver stopped them). Exits carry the velocities at the end.
  Vec2 relativeVelocity;
  Vec2 point;   // first contact point (world), if known; zero for exits
  Vec2 normal;  // from this object towards the other; zero for exits
};

/// Queries against the current scene's physics world. Output vectors are cleared and filled,
/// so callers can keep one and allocate nothing per frame.
class Physics2D final {
 public:
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask = LayerMask::kAll);
  static void RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out);
  static RaycastHit2D BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                              uint32_t mask = LayerMask::kAll);
  static void BoxCastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, uint32_t mask,
                         std::vector<RaycastHit2D>& out);
  static RaycastHit2D CircleCast(Vec2 center, float radius, Vec2 direction, float distance,
                                 uint32_t mask = LayerMask::kAll);
  static void CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance, uint32_t mask,
                            std::vector<RaycastHit2D>& out);
  static Collider2D* OverlapPoint(Vec2 point, uint32_t mask = LayerMask::kAll);
  static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t mask = LayerMask::kAll);
  static void OverlapCircleAll(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>& out);
  static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t mask = LayerMask::kAll);
  static void OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t mask, std::vector<Collider2D*>& out);
  static Vec2 Gravity();
  static void SetGravity(Vec2 gravity);
  /// The current scene's world (created on first use).
  static PhysicsWorld& World();
};

}  // namespace eng
