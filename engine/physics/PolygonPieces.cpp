#include "engine/physics/PolygonPieces.h"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

// Box2D welds polygon points closer than this; we drop them first so its count matches ours.
constexpr float kWeld = 0.5f * b2_linearSlop;
// Sine of a turn below which three points count as a straight line.
constexpr float kStraight = 1e-5f;
// Box2D divides by the area when it computes centroid and mass.
constexpr float kMinArea = 1e-6f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Sine of the turn a -> b -> c: positive to the left, independent of the edge lengths.
float Turn(Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e1 = b - a, e2 = c - b;
  const float lengths = e1.Length() * e2.Length();
  return lengths > 0.f ? Cross(e1, e2) / lengths : 0.f;
}

float SignedArea(const std::vector<Vec2>& v) {
  double twice = 0;
  for (size_t i = 0, n = v.size(); i < n; ++i) twice += Cross(v[i], v[(i + 1) % n]);
  return static_cast<float>(twice * 0.5);
}

// Counter-clockwise triangle, edges included: a vertex on a would-be diagonal blocks the ear.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0.f && Cross(c - b, p - b) >= 0.f && Cross(a - c, p - c) >= 0.f;
}

bool IsConvex(const std::vector<Vec2>& v, const std::vector<int>& piece) {
  const size_t n = piece.size();
  for (size_t i = 0; i < n; ++i)
    if (Turn(v[piece[(i + n - 1) % n]], v[piece[i]], v[piece[(i + 1) % n]]) < -kStraight) return false;
  return true;
}

// Joins pieces across shared edges while the union stays convex and small enough (Hertel and
// Mehlhorn's greedy pass), so Box2D gets a few fixtures instead of one per triangle.
void MergePieces(const std::vector<Vec2>& v, int maxVertices, std::vector<std::vector<int>>& pieces) {
  std::vector<int> merged;
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t p = 0; p < pieces.size() && !changed; ++p) {
      for (size_t q = p + 1; q < pieces.size() && !changed; ++q) {
        const auto& P = pieces[p];
        const auto& Q = pieces[q];
        if (static_cast<int>(P.size() + Q.size()) - 2 > maxVertices) continue;
        for (size_t i = 0; i < P.size() && !changed; ++i) {
          const int a = P[i], b = P[(i + 1) % P.size()];
          for (size_t j = 0; j < Q.size(); ++j) {
            if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
            merged.clear();
            for (size_t k = 0; k < P.size(); ++k) merged.push_back(P[(i + 1 + k) % P.size()]);  // b ... a
            for (size_t k = 2; k < Q.size(); ++k) merged.push_back(Q[(j + k) % Q.size()]);      // after a, before b
            if (IsConvex(v, merged)) {
              pieces[p] = merged;
              pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
              changed = true;
            }
            break;
          }
        }
      }
    }
  }
}

}  // namespace

std::string DecomposePolygon(const std::vector<Vec2>& points, int maxVertices, std::vector<Vec2>& piecePoints,
                             std::vector<int>& pieceSizes) {
  piecePoints.clear();
  pieceSizes.clear();
  std::vector<Vec2> v;
  v.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "point " + std::to_string(i) + " is not finite";
    if (v.empty() || (p - v.back()).Length() >= kWeld) v.push_back(p);
  }
  while (v.size() > 1 && (v.front() - v.back()).Length() < kWeld) v.pop_back();  // closed by repeating the first
  // Straight-through vertices and zero-width spikes add nothing but slivers.
  for (size_t i = 0; v.size() >= 3 && i < v.size();) {
    const size_t n = v.size();
    if (std::fabs(Turn(v[(i + n - 1) % n], v[i], v[(i + 1) % n])) <= kStraight) {
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  if (v.size() < 3) return "fewer than 3 distinct points, not on one line";
  const float area = SignedArea(v);
  if (std::fabs(area) < kMinArea) return "the polygon has no area";
  if (area < 0) std::reverse(v.begin(), v.end());

  // Ear clipping into triangles.
  std::vector<std::vector<int>> pieces;
  std::vector<int> ring(v.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  std::string error;
  while (ring.size() > 3) {
    bool clipped = false;
    const size_t m = ring.size();
    for (size_t i = 0; i < m; ++i) {
      const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      const float turn = Turn(v[a], v[b], v[c]);
      if (std::fabs(turn) > kStraight) {
        if (turn < 0) continue;  // reflex corner
        bool blocked = false;
        for (int k : ring) {
          if (k == a || k == b || k == c) continue;
          if (InTriangle(v[k], v[a], v[b], v[c])) {
            blocked = true;
            break;
          }
        }
        if (blocked) continue;
        pieces.push_back({a, b, c});
      }  // else: straight after an earlier clip, drop the vertex without a piece
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      error = "the edges cross each other (the polygon is not simple)";
      break;
    }
  }
  if (ring.size() == 3 && Turn(v[ring[0]], v[ring[1]], v[ring[2]]) > kStraight) pieces.push_back(ring);

  MergePieces(v, maxVertices, pieces);
  for (const auto& piece : pieces) {
    for (int k : piece) piecePoints.push_back(v[static_cast<size_t>(k)]);
    pieceSizes.push_back(static_cast<int>(piece.size()));
  }
  return error;
}

bool MakeConvexShape(const Vec2* points, int count, b2PolygonShape& out) {
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  std::array<Vec2, b2_maxPolygonVertices> sorted{};
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
    sorted[static_cast<size_t>(i)] = points[i];
  }
  std::sort(sorted.begin(), sorted.begin() + count,
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Andrew's monotone chain, dropping straight corners, counter-clockwise.
  std::array<Vec2, 2 * b2_maxPolygonVertices> hull{};
  int m = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const int start = m;
    for (int k = 0; k < count; ++k) {
      const Vec2 p = sorted[static_cast<size_t>(pass == 0 ? k : count - 1 - k)];
      while (m >= start + 2 && Turn(hull[static_cast<size_t>(m - 2)], hull[static_cast<size_t>(m - 1)], p) <= kStraight)
        --m;
      hull[static_cast<size_t>(m++)] = p;
    }
    --m;  // the last point of each chain starts the other
  }
  if (m < 3) return false;
  double twiceArea = 0;
  for (int i = 0; i < m; ++i) {
    twiceArea += Cross(hull[static_cast<size_t>(i)], hull[static_cast<size_t>((i + 1) % m)]);
    for (int j = i + 1; j < m; ++j)
      if ((hull[static_cast<size_t>(i)] - hull[static_cast<size_t>(j)]).Length() < 1.01f * kWeld) return false;
  }
  if (twiceArea * 0.5 < kMinArea) return false;
  std::array<b2Vec2, b2_maxPolygonVertices> vertices{};
  for (int i = 0; i < m; ++i) {
    const Vec2 p = hull[static_cast<size_t>(i)];
    vertices[static_cast<size_t>(i)].Set(p.x, p.y);
  }
  out.Set(vertices.data(), m);
  return true;
}

}  // namespace eng
