/*
 * Gives a box collider its Box2D polygon and its world bounds, both from the size multiplied by
 * the scale, with the sign dropped so that mirrored objects keep a valid box.
 */
#include <box2d/b2_polygon_shape.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void BoxCollider2D::SetSize(Vec2 size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
    Log::Error("BoxCollider2D::SetSize: the size is not finite");
    return;
  }
  if (size == m_size) return;
  m_size = size;
  ShapeChanged();
}

void BoxCollider2D::BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) {
  // SetAsBox takes half extents, hence the 0.5: size 2 at scale -3 gives 3.
  const float hx = std::fabs(m_size.x * scale.x) * 0.5f, hy = std::fabs(m_size.y * scale.y) * 0.5f;
  if (hx < kMinExtent || hy < kMinExtent) {
    Log::Warning("BoxCollider2D on '" + gameObject().Name() + "': the box is too thin to collide");
    return;
  }
  b2PolygonShape shape;
  shape.SetAsBox(hx, hy, {localOffset.x, localOffset.y}, localRotation * kDegToRad);
  AddFixture(body, shape);
}

// Grows lo and hi to enclose the rotated box. Each axis sums the reach of both half edges: a 2 by
// 2 box turned 45 degrees reaches about 1.41 from its center.
void BoxCollider2D::AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const {
  const Vec2 half{std::fabs(m_size.x * scale.x) * 0.5f, std::fabs(m_size.y * scale.y) * 0.5f};
  const Vec2 ax = Rotate({half.x, 0}, rotation), ay = Rotate({0, half.y}, rotation);
  const Vec2 extent{std::fabs(ax.x) + std::fabs(ay.x), std::fabs(ax.y) + std::fabs(ay.y)};
  lo = {std::min(lo.x, center.x - extent.x), std::min(lo.y, center.y - extent.y)};
  hi = {std::max(hi.x, center.x + extent.x), std::max(hi.y, center.y + extent.y)};
}

}  // namespace eng
