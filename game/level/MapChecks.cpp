/*
 * Screens a classic map document before anything is built and reports the first fault met as one
 * line of text. One check judges the document as a whole; the other walks the objects of two
 * layers, testing the box first and then, for ground, the polygon. PolygonFault cleans the points
 * into a ring, rules out too few points and flat shapes, and only then runs the crossing sweep. An
 * empty string from a fault helper means no fault, and error is written only on failure.
 */
#include "game/level/MapChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/tiled/TiledMap.h"

namespace lumbro {

namespace {

struct Point {
  int64_t x, y;
  bool operator==(const Point&) const = default;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string LayerList() {
  std::string list;
  for (const char* name : kClassicLayerNames) list += (list.empty() ? "" : ", ") + Quoted(name);
  return list;
}

// Ten significant digits print 10000000 in full, where the default six of %g would give 1e+07.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// NaN and the infinities fail, so later arithmetic meets finite numbers only. Both limits are
// themselves allowed.
bool InRange(double v, double lo) { return std::isfinite(v) && v >= lo && v <= kMaxMapPixels; }

// -1, 0 or 1: the turn from a to b to c (exact: coordinates are at most 1e7 apart).
int Orientation(Point a, Point b, Point c) {
  // With coordinates within 10,000,000 of zero a difference reaches 2e7 and a product 4e14, which
  // int64_t holds exactly. For (0,0), (4,0), (2,3) the cross is 4 * 3 - 0 = 12, so the turn is 1.
  const int64_t cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (cross > 0) - (cross < 0);
}

// A plain box test: it is an answer only for a p already known to lie on the line through a and b,
// that is, with an Orientation of 0.
bool OnSegment(Point a, Point b, Point p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether segments ab and cd share any point, ends included.
bool SegmentsMeet(Point a, Point b, Point c, Point d) {
  const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
  const int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  // A turn of 0 puts an end on the other segment's line, which counts only inside that segment:
  // (2,0) touches (0,0)-(4,0), while (6,0) does not.
  return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
         (o4 == 0 && OnSegment(c, d, b));
}

// The first two edges that meet without being neighbours, by sweeping the edges in order of their
// left end: only edges whose spans in x overlap are compared, so a ground polygon, long and
// spread along x, costs about its edge count.
bool FindCrossing(const std::vector<Point>& ring, size_t& first, size_t& second) {
  const size_t n = ring.size();
  auto left = [&](size_t e) { return std::min(ring[e].x, ring[(e + 1) % n].x); };
  auto right = [&](size_t e) { return std::max(ring[e].x, ring[(e + 1) % n].x); };
  std::vector<size_t> edges(n);
  std::iota(edges.begin(), edges.end(), size_t{0});
  // Sorted by left end, the inner loop can stop at the first edge that starts beyond the right end
  // of e, as the rest start no further left.
  std::sort(edges.begin(), edges.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
  for (size_t i = 0; i < n; ++i) {
    const size_t e = edges[i];
    const Point a = ring[e], b = ring[(e + 1) % n];
    for (size_t j = i + 1; j < n && left(edges[j]) <= right(e); ++j) {
      const size_t f = edges[j];
      const size_t gap = e > f ? e - f : f - e;
      // The ring closes, so the last edge and edge 0 are neighbours too: with 4 edges, 0 and 3
      // have gap 3 = n - 1.
      if (gap == 1 || gap == n - 1) continue;  // neighbours share a corner
      const Point c = ring[f], d = ring[(f + 1) % n];
      if (std::max(c.y, d.y) < std::min(a.y, b.y) || std::max(a.y, b.y) < std::min(c.y, d.y)) continue;
      if (SegmentsMeet(a, b, c, d)) {
        first = std::min(e, f);
        second = std::max(e, f);
        return true;
      }
    }
  }
  return false;
}

std::string BoxFault(const eng::tiled::Object& o) {
  const struct {
    const char* key;
    double value, lo;
  } numbers[] = {
      {"x", o.x, -kMaxMapPixels}, {"y", o.y, -kMaxMapPixels}, {"width", o.width, 0}, {"height", o.height, 0}};
  for (const auto& n : numbers)
    if (!InRange(n.value, n.lo))
      return Quoted(n.key) + " is " + Number(n.value) + "; it must be " + Number(n.lo) + " to " +
             Number(kMaxMapPixels) + " pixels";
  return {};
}

}  // namespace

std::string PolygonFault(const std::vector<eng::tiled::PolyPoint>& points) {
  std::vector<Point> ring;
  ring.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const eng::tiled::PolyPoint p = points[i];
    if (!InRange(p.x, -kMaxMapPixels) || !InRange(p.y, -kMaxMapPixels))
      return "point " + std::to_string(i) + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
             ") is further than " + Number(kMaxMapPixels) + " pixels from the object";
    const Point q{p.x, p.y};
    // Repeats in a row would make an edge of no length. For A, B, B, C the edges AB and BC would
    // then have gap 2, no longer count as neighbours, and be reported as touching at B.
    if (ring.empty() || !(ring.back() == q)) ring.push_back(q);
  }
  while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();  // closed by repeating the first
  if (ring.size() < 3)
    return "a ground polygon needs at least 3 distinct points; it has " + std::to_string(ring.size());
  // Needs the cleaned ring: ring[0] and ring[1] differ, so they define a line, and begin() + 2
  // exists.
  const bool line =
      std::all_of(ring.begin() + 2, ring.end(), [&](Point p) { return Orientation(ring[0], ring[1], p) == 0; });
  if (line) return "the points of the ground polygon all lie on one line: it has no area";
  size_t first = 0, second = 0;
  // The bow tie (0,0), (4,4), (4,0), (0,4) is caught here: edges 0 and 2 cross at (2,2).
  if (FindCrossing(ring, first, second))
    return "edges " + std::to_string(first) + " and " + std::to_string(second) +
           " of the ground polygon cross or touch; draw a shape that crosses itself as separate polygons";
  return {};
}

bool CheckClassicDocument(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) {
  if (!doc.hasLayers) {
    error = fileName + ": the map has no \"layers\"; a level is built from the layers " + LayerList();
    return false;
  }
  // A document that states no orientation is accepted.
  if (!doc.orientation.empty() && doc.orientation != "orthogonal") {
    error = fileName + ": the map is " + Quoted(doc.orientation) +
            "; a level is drawn \"orthogonal\" (Tiled: Map > Map Properties > Orientation)";
    return false;
  }
  for (const auto& layer : doc.layers)
    for (const char* name : kClassicLayerNames)
      if (layer.name == name) return true;
  std::string found;
  constexpr size_t kShown = 8;
  for (size_t i = 0; i < doc.layers.size() && i < kShown; ++i)
    found += (found.empty() ? "" : ", ") + Quoted(doc.layers[i].name);
  if (doc.layers.size() > kShown) found += ", ...";
  error = fileName + ": none of its layers is one a level is built from (it looked for " + LayerList() + "; found " +
          (found.empty() ? std::string("no layers") : found) + ")";
  return false;
}

bool CheckClassicObjects(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) {
  for (const auto& layer : doc.layers) {
    const bool ground = layer.name == "Collider";
    if (!ground && layer.name != "Chui ong") continue;
    for (size_t i = 0; i < layer.objects.size(); ++i) {
      const eng::tiled::Object& object = layer.objects[i];
      if (ground && !object.hasPolygon) continue;  // the ground is made of polygons only
      std::string why = BoxFault(object);
      // The polygon is looked at only once its box has passed, so an object reports one fault.
      if (why.empty() && ground) why = PolygonFault(object.polygon);
      if (!why.empty()) {
        error = fileName + ": layer '" + layer.name + "', object " + std::to_string(i) + ": " + why;
        return false;
      }
    }
  }
  return true;
}

}  // namespace lumbro
