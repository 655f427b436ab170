/*
 * Answers ray, cast and overlap queries in two stages: a broad-phase box query collects candidate
 * fixtures, then an exact distance test on each one decides. Rays and casts share one path, which
 * gathers, sweeps, keeps one hit per collider and sorts; overlaps need a single gap test per
 * candidate. Results are sorted, so their order doesn't follow the broad phase's. The candidate
 * list and mask are members that each query overwrites, so one instance can't run two queries at
 * once.
 */
#include "engine/physics/PhysicsQuery.h"

#include <box2d/b2_body.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

// Bounds the rotated corners, then grows the box by the radius and kTouch, so a fixture that
// merely counts as touching still reaches the exact test. A circle of radius 0.5 at the origin
// gives -0.5001 to 0.5001 on both axes. Needs at least one vertex.
b2AABB Around(const PhysicsQuery::Shape& s, b2Vec2 at) {
  const b2Transform xf(at, b2Rot(s.angle));
  b2AABB box{b2Mul(xf, s.vertices[0]), b2Mul(xf, s.vertices[0])};
  for (int i = 1; i < s.count; ++i) {
    const b2Vec2 p = b2Mul(xf, s.vertices[i]);
    box.lowerBound = b2Min(box.lowerBound, p);
    box.upperBound = b2Max(box.upperBound, p);
  }
  const b2Vec2 r(s.radius + PhysicsQuery::kTouch, s.radius + PhysicsQuery::kTouch);
  box.lowerBound -= r;
  box.upperBound += r;
  return box;
}

// Gap between the query shape placed at `at` and the fixture; without radii, between their cores.
float Gap(const PhysicsQuery::Shape& shape, const b2Fixture& fixture, b2Vec2 at, b2DistanceOutput& out,
          bool withRadii = true) {
  b2DistanceInput in;
  in.proxyA.Set(shape.vertices, shape.count, shape.radius);
  in.proxyB.Set(fixture.GetShape(), 0);  // with its radius: the polygon skin, or the circle
  in.transformA.Set(at, shape.angle);
  in.transformB = fixture.GetBody()->GetTransform();
  in.useRadii = withRadii;
  b2SimplexCache cache;
  // An empty cache makes b2Distance start afresh instead of reading a simplex from an earlier
  // call.
  cache.count = 0;
  b2Distance(&out, &cache, &in);
  return out.distance;
}
}  // namespace

PhysicsQuery::Shape PhysicsQuery::Box(Vec2 center, Vec2 size, float degrees) {
  Shape s;
  // Negative sizes give the same box: (-2, 1) has half extents 1 and 0.5.
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  s.vertices[0].Set(-hx, -hy);
  s.vertices[1].Set(hx, -hy);
  s.vertices[2].Set(hx, hy);
  s.vertices[3].Set(-hx, hy);
  s.count = 4;
  s.center = ToB2(center);
  s.angle = degrees * kDegToRad;
  return s;
}

// One vertex at the origin plus a radius; radius 0 makes the point that rays and Contains use.
PhysicsQuery::Shape PhysicsQuery::Circle(Vec2 center, float radius) {
  Shape s;
  s.vertices[0].SetZero();
  s.count = 1;
  s.radius = std::fabs(radius);
  s.center = ToB2(center);
  return s;
}

bool PhysicsQuery::Contains(const b2Fixture& fixture, Vec2 point) {
  b2DistanceOutput out;
  return Gap(Circle(point, 0), fixture, ToB2(point), out) <= kTouch;
}

bool PhysicsQuery::ReportFixture(b2Fixture* fixture) {
  Collider2D* c = PhysicsWorld::ColliderOf(*fixture);
  // Layer 3 passes if bit 3 of the mask is set. Fixtures without a collider stop here, which lets
  // the queries use ColliderOf's result unchecked.
  if (c && c->IsActiveAndEnabled() && ((m_mask >> c->gameObject().Layer()) & 1u)) m_candidates.push_back(fixture);
  // Returning false would end the box query at this fixture.
  return true;
}

void PhysicsQuery::Gather(const b2AABB& box, uint32_t mask) {
  m_candidates.clear();
  // Must be set before QueryAABB, which calls ReportFixture while it runs.
  m_mask = mask;
  m_world.QueryAABB(this, box);
}

// A collider can have several fixtures; only its nearest hit stays. Hits at 3 and then 2 leave the
// one at 2.
void PhysicsQuery::Keep(std::vector<RaycastHit2D>& out, const RaycastHit2D& hit) {
  for (auto& h : out) {
    if (h.collider != hit.collider) continue;
    if (hit.distance < h.distance) h = hit;
    return;
  }
  out.push_back(hit);
}

void PhysicsQuery::Finish(std::vector<RaycastHit2D>& out, float distance) {
  for (auto& h : out) h.fraction = distance > 0.f ? h.distance / distance : 0.f;
  std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    // Shapes overlapping at the start all tie at distance 0, so the serial settles their order.
    return a.distance != b.distance ? a.distance < b.distance : a.collider->m_serial < b.collider->m_serial;
  });
}

void PhysicsQuery::Finish(std::vector<Collider2D*>& out) {
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) { return a->m_serial < b->m_serial; });
  // unique drops only neighbours; the sort has put a collider's repeats side by side.
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsQuery::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out) {
  Cast(Circle(origin, 0), direction, distance, mask, out);
}

// Fills distance, point and normal on a hit and leaves hit untouched on a miss; the caller sets
// the collider.
bool PhysicsQuery::Sweep(const Shape& shape, const b2Fixture& fixture, b2Vec2 direction, float distance,
                         RaycastHit2D& hit) {
  // Conservative advancement: the gap along a straight sweep is a convex function of the
  // travel, so stepping by gap / closing speed never passes the first touch and lands on a
  // face in one step.
  b2Vec2 normal = -direction;
  float travel = 0.f;
  for (int iteration = 0; iteration < 32; ++iteration) {
    b2DistanceOutput out;
    const float gap = Gap(shape, fixture, shape.center + travel * direction, out);
    if (gap <= kTouch) {
      // Travel may overshoot by up to kTouch (see the check below); clamping keeps the fraction at
      // most 1.
      hit.distance = std::min(travel, distance);
      hit.point = ToVec(shape.center);
      hit.normal = ToVec(-direction);
      if (iteration == 0) return true;  // overlapping at the start
      hit.point = ToVec(out.pointB);
      // The surface normal where rounded skins touch points along the line between the cores,
      // which are still apart by the radii.
      const b2Vec2 at = shape.center + travel * direction;
      // This call overwrites out, so the hit point is read first. If the cores touch too, their
      // points give no usable direction and the normal from the previous step stands.
      if (Gap(shape, fixture, at, out, false) > kTouch) normal = out.pointA - out.pointB;
      normal.Normalize();
      hit.normal = ToVec(normal);
      return true;
    }
    b2Vec2 towards = out.pointB - out.pointA;
    towards.Normalize();
    const float closing = b2Dot(direction, towards);
    // A zero direction ends here as well, so a cast of length 0 reports only what it already
    // touches.
    if (closing <= 1e-6f) return false;  // moving apart or alongside: the gap never closes
    normal = -towards;
    // With a gap of 3 and a closing speed of 0.6, the shape travels 5 to close it.
    travel += gap / closing;
    if (travel > distance + kTouch) return false;
  }
  return false;  // grazing a corner without converging: a miss by at most kTouch
}

void PhysicsQuery::Cast(const Shape& shape, Vec2 direction, float distance, uint32_t mask,
                        std::vector<RaycastHit2D>& out) {
  out.clear();
  const b2Vec2 dir = ToB2(direction);
  b2AABB box = Around(shape, shape.center);
  // The shape doesn't turn on its way, so the boxes at both ends together cover the whole sweep.
  box.Combine(Around(shape, shape.center + distance * dir));
  Gather(box, mask);
  for (b2Fixture* f : m_candidates) {
    RaycastHit2D hit;
    hit.collider = PhysicsWorld::ColliderOf(*f);
    if (Sweep(shape, *f, dir, distance, hit)) Keep(out, hit);
  }
  Finish(out, distance);
}

void PhysicsQuery::OverlapPoint(Vec2 point, uint32_t mask, std::vector<Collider2D*>& out) {
  out.clear();
  // The padding lets in fixtures whose box ends up to kTouch short of the point, matching the
  // tolerance in Contains.
  const b2Vec2 p = ToB2(point), pad(kTouch, kTouch);
  Gather({p - pad, p + pad}, mask);
  for (b2Fixture* f : m_candidates)
    if (Contains(*f, point)) out.push_back(PhysicsWorld::ColliderOf(*f));
  Finish(out);
}

void PhysicsQuery::Overlap(const Shape& shape, uint32_t mask, std::vector<Collider2D*>& out) {
  out.clear();
  Gather(Around(shape, shape.center), mask);
  b2DistanceOutput gap;
  for (b2Fixture* f : m_candidates)
    if (Gap(shape, *f, shape.center, gap) <= kTouch) out.push_back(PhysicsWorld::ColliderOf(*f));
  // A collider is pushed once per touching fixture; Finish reduces that to one entry.
  Finish(out);
}

}  // namespace eng
