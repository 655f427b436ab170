/*
 * Turns an outline, convex or not, into Box2D polygon fixtures. Setting the points cuts them once
 * into convex pieces in local space; building places each stored piece by offset, rotation and
 * scale, so a new scale needs no new cut. Bounds come from the outline itself.
 */
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonPieces.h"

namespace eng {
namespace {
// Scales, then rotates, then offsets: (1, 0) with scale (2, 1), 90 degrees and center (5, 0) lands
// at about (5, 2).
Vec2 Place(Vec2 v, Vec2 center, float degrees, Vec2 scale) {
  const Vec2 s{v.x * scale.x, v.y * scale.y};
  if (degrees == 0.f) return center + s;
  const float r = degrees * kDegToRad, c = std::cos(r), sn = std::sin(r);
  return center + Vec2{s.x * c - s.y * sn, s.x * sn + s.y * c};
}
}  // namespace

bool PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  m_points = std::move(points);
  const std::string error = DecomposePolygon(m_points, b2_maxPolygonVertices, m_piecePoints, m_pieceSizes);
  if (!error.empty())
    Log::Error("PolygonCollider2D::SetPoints: " + error + " (" + std::to_string(m_points.size()) + " points)");
  // Runs on failure too, since the old pieces are already replaced; a self-crossing outline may
  // keep those cut before the error.
  ShapeChanged();
  return error.empty();
}

void PolygonCollider2D::BuildFixtures(b2Body& body, Vec2 localOffset, float localRotation, Vec2 scale) {
  // Large enough because SetPoints caps pieces at the same limit.
  Vec2 placed[b2_maxPolygonVertices];
  size_t first = 0;
  int built = 0;
  for (int size : m_pieceSizes) {
    for (int i = 0; i < size; ++i)
      placed[i] = Place(m_piecePoints[first + static_cast<size_t>(i)], localOffset, localRotation, scale);
    first += static_cast<size_t>(size);
    b2PolygonShape shape;
    // The hull is rebuilt counter-clockwise here, so a mirroring scale is fine.
    if (!MakeConvexShape(placed, size, shape)) continue;  // squashed to nothing by the scale
    AddFixture(body, shape);
    ++built;
  }
  if (built == 0 && !m_pieceSizes.empty())
    Log::Warning("PolygonCollider2D on '" + gameObject().Name() + "': the scaled polygon is too thin to collide");
}

void PolygonCollider2D::AddBounds(Vec2 center, float rotation, Vec2 scale, Vec2& lo, Vec2& hi) const {
  for (const Vec2 v : m_points) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    const Vec2 p = Place(v, center, rotation, scale);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
}

}  // namespace eng
