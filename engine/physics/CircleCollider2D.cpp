/*
 * Gives a circle collider its Box2D circle and its world bounds. Both take the radius through
 * RadiusScale, so the bounds match the shape that collides.
 */
#include <box2d/b2_circle_shape.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
// A circle cannot become an ellipse, so the larger axis wins: scale (2, -3) turns radius 0.5 into
// 1.5.
float RadiusScale(Vec2 scale) { return std::max(std::fabs(scale.x), std::fabs(scale.y)); }
}  // namespace

void CircleCollider2D::SetRadius(float radius) {
  if (!std::isfinite(radius)) {
    Log::Error("CircleCollider2D::SetRadius: the radius is not finite");
    return;
  }
  if (radius == m_radius) return;
  m_radius = radius;
  ShapeChanged();
}

void CircleCollider2D::BuildFixtures(b2Body& body, Vec2 localOffset, float /*localRotation*/, Vec2 scale) {
  const float r = std::fabs(m_radius) * RadiusScale(scale);
  // Below the minimum extent no fixture is added and only the warning remains.
  if (r < kMinExtent) {
    Log::Warning("CircleCollider2D on '" + gameObject().Name() + "': the circle is too small to collide");
    return;
  }
  b2CircleShape shape;
  shape.m_p.Set(localOffset.x, localOffset.y);
  shape.m_radius = r;
  AddFixture(body, shape);
}

// Rotation is ignored because it leaves a circle's extent unchanged.
void CircleCollider2D::AddBounds(Vec2 center, float /*rotation*/, Vec2 scale, Vec2& lo, Vec2& hi) const {
  const float r = std::fabs(m_radius) * RadiusScale(scale);
  lo = {std::min(lo.x, center.x - r), std::min(lo.y, center.y - r)};
  hi = {std::max(hi.x, center.x + r), std::max(hi.y, center.y + r)};
}

}  // namespace eng
