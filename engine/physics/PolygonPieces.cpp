#include "engine/physics/PolygonPieces.h"

#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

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

// Measured from the first point: products of coordinates far from the origin would swamp a
// small area in float.
float SignedArea(const std::vector<Vec2>& v) {
  double twice = 0;
  for (size_t i = 1, n = v.size(); i + 1 < n; ++i) twice += Cross(v[i] - v[0], v[i + 1] - v[0]);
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

// Drops points closer than the weld to the one before (the last to the first too), then every
// straight-through vertex and zero-width spike, in one pass with a stack: a dropped vertex can
// make its neighbours straight in turn, which the stack sees as it unwinds.
std::vector<Vec2> CleanRing(const std::vector<Vec2>& points) {
  std::vector<Vec2> v;
  v.reserve(points.size());
  for (const Vec2 p : points)
    if (v.empty() || (p - v.back()).Length() >= kWeld) v.push_back(p);
  while (v.size() > 1 && (v.front() - v.back()).Length() < kWeld) v.pop_back();  // closed by repeating the first
  const auto straight = [](Vec2 a, Vec2 b, Vec2 c) { return std::fabs(Turn(a, b, c)) <= kStraight; };
  std::vector<Vec2> out;
  out.reserve(v.size());
  for (const Vec2 p : v) {
    out.push_back(p);
    while (out.size() >= 3 && straight(out[out.size() - 3], out[out.size() - 2], out.back())) out.erase(out.end() - 2);
  }
  // Where the ring closes: the last and the first vertex, from the front without erasing it.
  size_t first = 0;
  while (out.size() - first >= 3) {
    if (straight(out[out.size() - 2], out.back(), out[first]))
      out.pop_back();
    else if (straight(out.back(), out[first], out[first + 1]))
      ++first;
    else
      break;
  }
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
  return out;
}

// The ring's live vertices in buckets of a grid over its bounds, about one to a cell, so that an
// ear's test looks only at the few vertices near its triangle.
class VertexGrid {
 public:
  explicit VertexGrid(const std::vector<Vec2>& v) {
    Vec2 lo = v[0], hi = v[0];
    for (const Vec2 p : v) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    m_lo = lo;
    const double w = std::max<double>(hi.x - lo.x, 1e-9), h = std::max<double>(hi.y - lo.y, 1e-9);
    const double n = static_cast<double>(v.size());
    m_cols = std::clamp(static_cast<int>(std::ceil(std::sqrt(n * w / h))), 1, static_cast<int>(v.size()));
    m_rows = std::clamp(static_cast<int>(std::ceil(n / m_cols)), 1, static_cast<int>(v.size()));
    m_cellW = w / m_cols;
    m_cellH = h / m_rows;
    // The buckets one after the other in m_items, bucket k from m_start[k] to m_start[k + 1].
    m_start.assign(static_cast<size_t>(m_cols) * static_cast<size_t>(m_rows) + 1, 0);
    for (const Vec2 p : v) ++m_start[Cell(Col(p.x), Row(p.y)) + 1];
    for (size_t k = 1; k < m_start.size(); ++k) m_start[k] += m_start[k - 1];
    m_items.resize(v.size());
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < v.size(); ++i)
      m_items[static_cast<size_t>(fill[Cell(Col(v[i].x), Row(v[i].y))]++)] = static_cast<int>(i);
  }

  /// How many cells the bounds of triangle abc cover.
  size_t CellsCovering(Vec2 pa, Vec2 pb, Vec2 pc) const {
    const int c0 = Col(std::min({pa.x, pb.x, pc.x})), c1 = Col(std::max({pa.x, pb.x, pc.x}));
    const int r0 = Row(std::min({pa.y, pb.y, pc.y})), r1 = Row(std::max({pa.y, pb.y, pc.y}));
    return static_cast<size_t>(c1 - c0 + 1) * static_cast<size_t>(r1 - r0 + 1);
  }

  /// Whether test(k) holds for a vertex k in the cells the bounds of triangle abc cover.
  template <class Test>
  bool AnyNear(Vec2 pa, Vec2 pb, Vec2 pc, const Test& test) const {
    const int c0 = Col(std::min({pa.x, pb.x, pc.x})), c1 = Col(std::max({pa.x, pb.x, pc.x}));
    const int r0 = Row(std::min({pa.y, pb.y, pc.y})), r1 = Row(std::max({pa.y, pb.y, pc.y}));
    for (int r = r0; r <= r1; ++r)
      for (int col = c0; col <= c1; ++col) {
        const size_t cell = Cell(col, r);
        for (int k = m_start[cell]; k < m_start[cell + 1]; ++k)
          if (test(m_items[static_cast<size_t>(k)])) return true;
      }
    return false;
  }

 private:
  int Col(float x) const { return std::clamp(static_cast<int>((x - m_lo.x) / m_cellW), 0, m_cols - 1); }
  int Row(float y) const { return std::clamp(static_cast<int>((y - m_lo.y) / m_cellH), 0, m_rows - 1); }
  size_t Cell(int col, int row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(m_cols) + static_cast<size_t>(col);
  }

  Vec2 m_lo;
  int m_cols = 1, m_rows = 1;
  double m_cellW = 1, m_cellH = 1;
  std::vector<int> m_start, m_items;
};

// Ear clipping round a linked ring of the counter-clockwise points: the scan goes on from the
// corner before the ear it cut, and gives up (the polygon is not simple) after a whole round
// without an ear. Only a corner that is not convex can lie in an ear of a simple polygon, and a
// cut only ever makes its neighbours more convex: an ear is tested against those corners near
// it (the grid) or against all of them, whichever are fewer. Each cut leaves a triangle and the
// diagonal it cut along, for MergePieces.
bool Triangulate(const std::vector<Vec2>& v, std::vector<std::vector<int>>& pieces,
                 std::vector<std::pair<int, int>>& diagonals) {
  const int n = static_cast<int>(v.size());
  const auto at = [](int k) { return static_cast<size_t>(k); };
  std::vector<int> prev(at(n)), next(at(n));
  for (int i = 0; i < n; ++i) {
    prev[at(i)] = (i + n - 1) % n;
    next[at(i)] = (i + 1) % n;
  }
  const auto corner = [&](int k) { return Turn(v[at(prev[at(k)])], v[at(k)], v[at(next[at(k)])]); };
  // The live corners that are not convex, and where each is in that list (-1: not there).
  std::vector<int> blockers, slot(at(n), -1);
  for (int k = 0; k < n; ++k)
    if (corner(k) <= kStraight) {
      slot[at(k)] = static_cast<int>(blockers.size());
      blockers.push_back(k);
    }
  const auto unblock = [&](int k) {
    if (slot[at(k)] < 0) return;
    const int last = blockers.back();
    blockers[at(slot[at(k)])] = last;
    slot[at(last)] = slot[at(k)];
    blockers.pop_back();
    slot[at(k)] = -1;
  };
  const VertexGrid grid(v);
  // An ear's test looks at this many corners at most for now: small ears go first, so that the
  // long ones (a fan across the whole polygon) come when few corners are left to test.
  size_t reach = 16;
  bool deferred = false;
  // 1: an ear, 0: blocked, -1: not tested, too costly for now.
  const auto ear = [&](int a, int b, int c) {
    const Vec2 pa = v[at(a)], pb = v[at(b)], pc = v[at(c)];
    const auto inside = [&](int k) {
      return slot[at(k)] >= 0 && k != a && k != b && k != c && InTriangle(v[at(k)], pa, pb, pc);
    };
    const size_t cells = grid.CellsCovering(pa, pb, pc);
    if (std::min(cells, blockers.size()) > reach) return -1;
    if (cells <= blockers.size()) return grid.AnyNear(pa, pb, pc, inside) ? 0 : 1;
    return std::any_of(blockers.begin(), blockers.end(), inside) ? 0 : 1;
  };
  int left = n, b = 0, stop = 0;
  while (left > 3) {
    const int a = prev[at(b)], c = next[at(b)];
    const float turn = corner(b);
    const bool straight = std::fabs(turn) <= kStraight;  // after an earlier cut: dropped without a piece
    const int test = straight || turn < 0 ? 0 : ear(a, b, c);
    if (straight || test == 1) {
      if (!straight) {
        pieces.push_back({a, b, c});
        diagonals.emplace_back(a, c);
      }
      next[at(a)] = c;
      prev[at(c)] = a;
      --left;
      unblock(b);
      for (const int k : {a, c})
        if (corner(k) > kStraight) unblock(k);
      b = stop = a;  // a's corner changed: it may be the next ear
      continue;
    }
    deferred = deferred || test < 0;
    b = c;
    if (b != stop) continue;
    if (!deferred) return false;  // a whole round, and no ear at all
    reach *= 4;
    deferred = false;
  }
  const int a = prev[at(b)], c = next[at(b)];
  if (Turn(v[at(a)], v[at(b)], v[at(c)]) > kStraight) pieces.push_back({a, b, c});
  return true;
}

// Joins the triangles across the diagonals that cut them, once each in the order they were cut,
// where the union stays convex and small enough (Hertel and Mehlhorn's pass), so Box2D gets a
// few fixtures instead of one per triangle. Every directed edge knows its piece, so each join
// costs the size of two pieces, and the pass is linear in the triangle count.
void MergePieces(const std::vector<Vec2>& v, int maxVertices, const std::vector<std::pair<int, int>>& diagonals,
                 std::vector<std::vector<int>>& pieces) {
  const auto key = [](int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
  };
  std::unordered_map<uint64_t, int> owner;
  owner.reserve(pieces.size() * 3);
  for (size_t p = 0; p < pieces.size(); ++p)
    for (size_t i = 0, m = pieces[p].size(); i < m; ++i)
      owner[key(pieces[p][i], pieces[p][(i + 1) % m])] = static_cast<int>(p);
  std::vector<int> merged;
  for (const auto& [a, c] : diagonals) {
    const auto pq = owner.find(key(c, a)), qp = owner.find(key(a, c));
    if (pq == owner.end() || qp == owner.end() || pq->second == qp->second) continue;
    std::vector<int>& P = pieces[static_cast<size_t>(pq->second)];  // holds the edge c -> a
    std::vector<int>& Q = pieces[static_cast<size_t>(qp->second)];  // holds the edge a -> c
    if (static_cast<int>(P.size() + Q.size()) - 2 > maxVertices) continue;
    const size_t i = static_cast<size_t>(std::find(P.begin(), P.end(), c) - P.begin());
    const size_t j = static_cast<size_t>(std::find(Q.begin(), Q.end(), a) - Q.begin());
    merged.clear();
    for (size_t k = 0; k < P.size(); ++k) merged.push_back(P[(i + 1 + k) % P.size()]);  // a ... c
    for (size_t k = 2; k < Q.size(); ++k) merged.push_back(Q[(j + k) % Q.size()]);      // after c, before a
    if (!IsConvex(v, merged)) continue;
    const int into = pq->second;
    owner.erase(pq);
    owner.erase(qp);
    for (size_t k = 0, m = Q.size(); k < m; ++k)
      if (auto e = owner.find(key(Q[k], Q[(k + 1) % m])); e != owner.end()) e->second = into;
    P = merged;
    Q.clear();
  }
  std::erase_if(pieces, [](const std::vector<int>& piece) { return piece.empty(); });
}

}  // namespace

std::string DecomposePolygon(const std::vector<Vec2>& points, int maxVertices, std::vector<Vec2>& piecePoints,
                             std::vector<int>& pieceSizes) {
  piecePoints.clear();
  pieceSizes.clear();
  for (size_t i = 0; i < points.size(); ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
      return "point " + std::to_string(i) + " is not finite";
  std::vector<Vec2> v = CleanRing(points);
  if (v.size() < 3) return "fewer than 3 distinct points, not on one line";
  const float area = SignedArea(v);
  if (std::fabs(area) < kMinArea) return "the polygon has no area";
  if (area < 0) std::reverse(v.begin(), v.end());

  std::vector<std::vector<int>> pieces;
  std::vector<std::pair<int, int>> diagonals;
  const bool simple = Triangulate(v, pieces, diagonals);
  MergePieces(v, maxVertices, diagonals, pieces);
  for (const auto& piece : pieces) {
    for (int k : piece) piecePoints.push_back(v[static_cast<size_t>(k)]);
    pieceSizes.push_back(static_cast<int>(piece.size()));
  }
  return simple ? std::string() : "the edges cross each other (the polygon is not simple)";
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
    if (i + 1 < m)
      twiceArea += Cross(hull[static_cast<size_t>(i)] - hull[0], hull[static_cast<size_t>(i + 1)] - hull[0]);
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
