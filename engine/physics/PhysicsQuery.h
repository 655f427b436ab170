#pragma once
// The scene queries behind Physics2D: an AABB query for candidates, then a test per fixture
// against the shape Box2D collides: polygons (boxes too) with their b2_polygonRadius skin of
// 1 cm, circles as they are. Box2D keeps resting polygons' cores 1.5 cm apart (skins 0.5 cm
// into each other), so a query from a resting body's edge touches what it rests on, and a
// body that a probe stops short of a wall stays out of Box2D's push-back.
//
// Box2D alone would not do: its ray cast ignores the skin and misses shapes the ray starts
// in; its shape cast pads the query shape too, stops short, and calls shapes that touch at
// the start "no hit"; nothing sorts. Here overlap at the start is a hit at distance 0, and
// every sweep (rays are sweeps of a point) advances by the exact gap from b2Distance until
// the shapes touch. The query shapes themselves have no skin.
#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

class b2World;

namespace eng {

class PhysicsQuery final : private b2QueryCallback {
 public:
  /// Gaps up to this count as touching (metres).
  static constexpr float kTouch = 1e-4f;

  /// A convex query shape: a box's corners or a circle's centre, in its own frame, placed at centre and angle.
  struct Shape {
    b2Vec2 vertices[4];
    int count = 0;
    float radius = 0;
    b2Vec2 center{0, 0};
    float angle = 0;  // radians
  };
  static Shape Box(Vec2 center, Vec2 size, float degrees);
  static Shape Circle(Vec2 center, float radius);
  /// True if the point lies in the fixture's shape, skin included.
  static bool Contains(const b2Fixture& fixture, Vec2 point);

  explicit PhysicsQuery(b2World& world) : m_world(world) {}
  PhysicsQuery(const PhysicsQuery&) = delete;
  PhysicsQuery& operator=(const PhysicsQuery&) = delete;

  // Directions are unit vectors (or zero with distance 0). Outputs are cleared and filled.
  void Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out);
  void Cast(const Shape& shape, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out);
  void OverlapPoint(Vec2 point, uint32_t mask, std::vector<Collider2D*>& out);
  void Overlap(const Shape& shape, uint32_t mask, std::vector<Collider2D*>& out);

  /// Scratch space for the single-hit queries (they share it, one at a time).
  std::vector<RaycastHit2D>& HitBuffer() { return m_hits; }
  std::vector<Collider2D*>& ColliderBuffer() { return m_colliders; }

 private:
  bool ReportFixture(b2Fixture* fixture) override;
  void Gather(const b2AABB& box, uint32_t mask);
  static bool Sweep(const Shape& shape, const b2Fixture& fixture, b2Vec2 direction, float distance, RaycastHit2D& hit);
  static void Keep(std::vector<RaycastHit2D>& out, const RaycastHit2D& hit);
  static void Finish(std::vector<RaycastHit2D>& out, float distance);
  static void Finish(std::vector<Collider2D*>& out);

  b2World& m_world;
  uint32_t m_mask = 0;
  std::vector<b2Fixture*> m_candidates;
  std::vector<RaycastHit2D> m_hits;
  std::vector<Collider2D*> m_colliders;
};

}  // namespace eng
