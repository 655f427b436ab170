#pragma once
// Polygons for Box2D, which takes only convex polygons of at most b2_maxPolygonVertices and
// asserts (or, built without asserts, divides by zero) on degenerate ones. Everything that
// reaches b2PolygonShape::Set goes through MakeConvexShape first.
#include <string>
#include <vector>

#include "engine/core/Math.h"

class b2PolygonShape;

namespace eng {

/// Splits a simple polygon (either winding) into convex counter-clockwise pieces of at most
/// maxVertices, written one after the other into piecePoints with their sizes in pieceSizes.
/// Returns an empty string, or what is wrong with the points (then the pieces found so far,
/// possibly none, are kept).
std::string DecomposePolygon(const std::vector<Vec2>& points, int maxVertices, std::vector<Vec2>& piecePoints,
                             std::vector<int>& pieceSizes);

/// Sets out to the convex hull of the points and returns true, if Box2D can use it: at least
/// three points Box2D would not weld together, at most b2_maxPolygonVertices, some area.
bool MakeConvexShape(const Vec2* points, int count, b2PolygonShape& out);

}  // namespace eng
