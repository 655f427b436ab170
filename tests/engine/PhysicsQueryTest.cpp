// Scene queries (distances to the shapes Box2D collides, touching at the start, sorting, masks)
// and polygon shapes.
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonPieces.h"

using namespace eng;

namespace {
// These are layer numbers, not masks. A query takes the bit, so layer 8 is selected by 1 << 8 =
// 256.
constexpr int kGround = 8, kZone = 15;
// Box2D's polygon skin (b2_polygonRadius): queries see boxes and polygons this much larger.
constexpr float kSkin = 0.01f;
constexpr Vec2 kDown{0, -1}, kRight{1, 0};

// Common form for the results of all queries, so one table can check rays, casts and overlaps.
// Overlap queries measure no distance and use 0.
struct Hit {
  std::string name;
  float distance;
  bool operator==(const Hit&) const = default;
};
using Hits = std::vector<Hit>;

// Lets GoogleTest print a list of hits readably when the sizes differ.
std::ostream& operator<<(std::ostream& os, const Hit& h) { return os << h.name << "@" << h.distance; }

// The order of the hits is kept, so comparing with the expected list also checks the sorting.
Hits Named(const std::vector<RaycastHit2D>& hits) {
  Hits out;
  for (const auto& h : hits) out.push_back({h.collider->gameObject().Name(), h.distance});
  return out;
}
// A miss becomes an empty list, which is how the tables write "nothing hit".
Hits Named(const RaycastHit2D& hit) { return hit ? Named(std::vector<RaycastHit2D>{hit}) : Hits{}; }
Hits Named(const std::vector<Collider2D*>& colliders) {
  Hits out;
  for (const auto* c : colliders) out.push_back({c->gameObject().Name(), 0});
  return out;
}
// The cast is there only because the list overload takes non-const pointers. Nothing is modified
// through it.
Hits Named(const Collider2D* c) { return c ? Named(std::vector<Collider2D*>{const_cast<Collider2D*>(c)}) : Hits{}; }

void ExpectHits(const Hits& got, const Hits& want) {
  // This leaves only the helper, so the caller goes on with its next case. It also keeps the loop
  // from reading past the shorter list.
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    // The tolerance is a fiftieth of the skin, so a distance that forgot the skin still fails.
    EXPECT_NEAR(got[i].distance, want[i].distance, 2e-4f) << got[i].name;
  }
}

// Outlines (skins come on top): ground: top at y = 0 from x = -10 to 10; wall: x 4.5 to 5.5,
// up to y = 4; zone: a trigger,
// x 2 to 3; ball: circle of radius 0.5 at (-3, 0.5). "hidden" (inactive object) and "off"
// (disabled collider) lie on the same line as the zone and must never be reported.
class PhysicsQueryTest : public ::testing::Test {
 protected:
  Scene scene;
  // Output lists reused by several cases. A query has to replace what an earlier one left, or the
  // case after a two-hit case would see too many hits.
  std::vector<RaycastHit2D> hits;
  std::vector<Collider2D*> colliders;

  // Creation order matters: the overlap cases expect ground before zone. The scene is never ticked
  // in these tests, so queries must see the colliders as soon as they are set up.
  void SetUp() override {
    Box("ground", {0, -1}, {20, 2}, kGround);
    Box("wall", {5, 2}, {1, 4}, kGround);
    Box("zone", {2.5f, 0.5f}, {1, 1}, kZone).GetComponent<Collider2D>()->SetTrigger(true);
    Box("hidden", {1.5f, 0.5f}, {1, 1}, 0).SetActive(false);
    Box("off", {3.5f, 0.5f}, {0.8f, 1}, 0).GetComponent<Collider2D>()->SetEnabled(false);
    GameObject& ball = scene.CreateObject("ball");
    ball.transform().SetPosition({-3, 0.5f, 0});
    ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
  }
  // Takes the centre and the full size, so the ground at y = -1 with height 2 has its top at 0.
  // The object is returned so that the caller can switch it or its collider off.
  GameObject& Box(const std::string& name, Vec2 at, Vec2 size, int layer) {
    GameObject& o = scene.CreateObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition({at.x, at.y, 0});
    o.AddComponent<BoxCollider2D>().SetSize(size);
    return o;
  }
};
}  // namespace

TEST_F(PhysicsQueryTest, QueriesReportExactSortedHits) {
  const uint32_t all = LayerMask::kAll, ground = 1u << kGround, zone = 1u << kZone;
  const float probeHalf = 0.005f;  // the hero's ground probe is 0.01 high
  // Half the diagonal of a unit square, about 0.7071: how far a corner reaches from the centre
  // once the box is turned by 45 degrees.
  const float diagonal = std::sqrt(0.5f);
  struct Case {
    const char* what;
    // Queries are stored as functions and run inside the loop, under the trace that names the
    // case.
    std::function<Hits()> run;
    Hits want;
  };
  const Case cases[] = {
      {"ray down onto the ground",
       [&] {
         return Named(Physics2D::Raycast({0, 5}, kDown, 10));
       },
       {{"ground", 5 - kSkin}}},
      {"ray direction need not be a unit",
       [&] {
         // The distance is in world units and not in multiples of the direction, so it is 4.99
         // again, the same as with a unit vector.
         return Named(Physics2D::Raycast({0, 5}, {0, -3}, 10));
       },
       {{"ground", 5 - kSkin}}},
      {"ray a little short",
       [&] {
         // The skin begins 4.99 below the origin, so a ray of 4.98 just misses.
         return Named(Physics2D::Raycast({0, 5}, kDown, 4.98f));
       },
       {}},
      {"all hits sorted; trigger in; inactive and disabled out",
       [&] {
         // The hidden box spans x 1 to 2 and the disabled one 3.1 to 3.9. Either would show up in
         // this list if it were not left out.
         Physics2D::RaycastAll({0, 0.5f}, kRight, 10, all, hits);
         return Named(hits);
       },
       {{"zone", 2 - kSkin}, {"wall", 4.5f - kSkin}}},
      {"mask: ground only",
       [&] {
         Physics2D::RaycastAll({0, 0.5f}, kRight, 10, ground, hits);
         return Named(hits);
       },
       {{"wall", 4.5f - kSkin}}},
      {"mask: zone only",
       [&] {
         return Named(Physics2D::Raycast({0, 0.5f}, kRight, 10, zone));
       },
       {{"zone", 2 - kSkin}}},
      {"ray starting inside",
       [&] {
         // A start inside a shape counts as a hit at once, at distance 0, and not where the ray
         // would leave the shape.
         return Named(Physics2D::Raycast({0, -1}, kDown, 5));
       },
       {{"ground", 0}}},
      {"zero-length ray inside is a point test",
       [&] {
         return Named(Physics2D::Raycast({0, -1}, kRight, 0));
       },
       {{"ground", 0}}},
      {"zero-length ray in the skin",
       [&] {
         // The point lies exactly on the edge of the skin, which still counts. A zero direction
         // makes this a point test whatever the length.
         return Named(Physics2D::Raycast({0, kSkin}, {0, 0}, 3));
       },
       {{"ground", 0}}},
      {"zero-length ray outside",
       [&] {
         // At 0.015 the point is above the skin's 0.01, so it touches nothing.
         return Named(Physics2D::Raycast({0, 1.5f * kSkin}, kRight, 0));
       },
       {}},
      {"ground probe exactly on the ground",
       [&] {
         return Named(Physics2D::BoxCast({0, probeHalf}, {0.5f, 0.01f}, 0, kDown, 0.1f));
       },
       {{"ground", 0}}},
      {"ground probe from where Box2D rests a box on the ground (1.5 cm up)",
       [&] {
         // The probe's underside starts at 0.015 and the skin ends at 0.01, which leaves 0.005 to
         // travel, well within the cast of 0.1.
         return Named(Physics2D::BoxCast({0, 0.015f + probeHalf}, {0.5f, 0.01f}, 0, kDown, 0.1f, ground));
       },
       {{"ground", 0.015f - kSkin}}},
      {"box cast from inside",
       [&] {
         return Named(Physics2D::BoxCast({0, -0.5f}, {1, 1}, 0, kDown, 1));
       },
       {{"ground", 0}}},
      {"box cast all sideways, sorted",
       [&] {
         // The box's leading side starts at x = 0.25, so the zone is 2 - 0.25 = 1.75 away before
         // the skin. Its underside at 0.25 clears the ground.
         Physics2D::BoxCastAll({0, 0.5f}, {0.5f, 0.5f}, 0, kRight, 10, all, hits);
         return Named(hits);
       },
       {{"zone", 1.75f - kSkin}, {"wall", 4.25f - kSkin}}},
      {"box cast resting on the ground touches it at 0",
       [&] {
         // Here the underside is at y = 0, inside the ground's skin, so the ground comes first at
         // 0 although the box only moves sideways.
         Physics2D::BoxCastAll({0, 0.5f}, {1, 1}, 0, kRight, 10, all, hits);
         return Named(hits);
       },
       {{"ground", 0}, {"zone", 1.5f - kSkin}, {"wall", 4 - kSkin}}},
      {"rotated box cast leads with its corner",
       [&] {
         // The corner starts 0.7071 below the centre, so the distance is 2 - 0.7071 - 0.01 =
         // 1.2829.
         return Named(Physics2D::BoxCast({0, 2}, {1, 1}, 45, kDown, 5));
       },
       {{"ground", 2 - diagonal - kSkin}}},
      {"box cast passing over the wall",
       [&] {
         // The underside is at 4.1 and the wall with its skin ends at 4.01, so the box passes.
         return Named(Physics2D::BoxCast({0, 4.6f}, {1, 1}, 0, kRight, 10));
       },
       {}},
      {"circle cast down",
       [&] {
         return Named(Physics2D::CircleCast({0, 3}, 0.5f, kDown, 5));
       },
       {{"ground", 2.5f - kSkin}}},
      {"circle cast all over the ball (circles have no skin)",
       [&] {
         // The circles touch when their centres are 1 apart, at y = 1.5, which is 1.5 below the
         // start. The cast goes on through the ball to the ground.
         Physics2D::CircleCastAll({-3, 3}, 0.5f, kDown, 5, all, hits);
         return Named(hits);
       },
       {{"ball", 1.5f}, {"ground", 2.5f - kSkin}}},
      {"overlap point in the trigger",
       [&] {
         return Named(Physics2D::OverlapPoint({2.5f, 0.5f}));
       },
       {{"zone", 0}}},
      {"overlap point in an inactive object",
       [&] {
         return Named(Physics2D::OverlapPoint({1.5f, 0.5f}));
       },
       {}},
      {"overlap circle all, creation order",
       [&] {
         // The circle reaches from x = 1.9 to 3.1, so it also overlaps the hidden box, which must
         // stay out of the result.
         Physics2D::OverlapCircleAll({2.5f, 0}, 0.6f, all, colliders);
         return Named(colliders);
       },
       {{"ground", 0}, {"zone", 0}}},
      {"overlap circle with a mask",
       [&] {
         return Named(Physics2D::OverlapCircle({2.5f, 0}, 0.6f, zone));
       },
       {{"zone", 0}}},
      {"overlap box all: touching counts, disabled does not",
       [&] {
         // The box spans x 2.4 to 3.6 and its underside lies on the ground at y = 0. It overlaps
         // the disabled box from 3.1 on.
         Physics2D::OverlapBoxAll({3, 0.5f}, {1.2f, 1}, 0, all, colliders);
         return Named(colliders);
       },
       {{"ground", 0}, {"zone", 0}}},
      {"overlap box touching the wall's side",
       [&] {
         return Named(Physics2D::OverlapBox({4, 2}, {1, 1}, 0));
       },
       {{"wall", 0}}},
      {"overlap box turned clear of the wall",
       [&] {
         // The corner nearest the wall is at 3.7 + 0.7071 = 4.407, short of the skin at 4.49.
         return Named(Physics2D::OverlapBox({3.7f, 2}, {1, 1}, 45));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectHits(c.run(), c.want);
  }
}

TEST_F(PhysicsQueryTest, HitsCarrySurfaceNormalsAndPoints) {
  struct Case {
    const char* what;
    RaycastHit2D hit;
    Vec2 point, normal;
  };
  // The hits are computed while the table is built, which works because nothing in the scene
  // changes afterwards. For the corner, the ray runs 0.005 to the left of it, half the skin's
  // radius. The normal is therefore (-0.5, 0.866) and the point lies 0.00866 above the wall's top.
  const Case cases[] = {
      {"ray onto the ground", Physics2D::Raycast({1, 5}, kDown, 10), {1, kSkin}, {0, 1}},
      {"box onto the wall's side", Physics2D::BoxCast({0, 2}, {1, 1}, 0, kRight, 10), {4.5f - kSkin, 2}, {-1, 0}},
      // The skin rounds corners: 60 degrees round the corner at (4.5, 4).
      {"ray onto the wall's rounded corner",
       Physics2D::Raycast({4.5f - kSkin / 2, 5}, kDown, 2),
       {4.5f - kSkin / 2, 4 + kSkin * std::sqrt(0.75f)},
       {-0.5f, std::sqrt(0.75f)}},
      {"circle onto the ball's top", Physics2D::CircleCast({-3, 3}, 0.5f, kDown, 5), {-3, 1}, {0, 1}},
      {"starting inside: the origin, against the direction", Physics2D::Raycast({0, -1}, kRight, 5), {0, -1}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A miss has no point or normal to compare, so the test ends here.
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(c.hit.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(c.hit.point.x, c.point.x, 1e-3f);
    EXPECT_NEAR(c.hit.point.y, c.point.y, 1e-3f);
  }
  const RaycastHit2D half = Physics2D::Raycast({0, 5}, kDown, 10);
  // The fraction is the distance over the length of the query: 4.99 / 10 = 0.499.
  EXPECT_NEAR(half.fraction, (5 - kSkin) / 10, 1e-5f);
}

TEST_F(PhysicsQueryTest, BadArgumentsAreErrorsNotHits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each label is more than a trace: the error message must contain it, so it has to name the bad
  // argument in the words the log uses.
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"origin",
       [&] {
         return static_cast<bool>(Physics2D::Raycast({nan, 0}, kDown, 1));
       }},
      {"distance",
       [&] {
         return static_cast<bool>(Physics2D::Raycast({0, 1}, kDown, -1));
       }},
      {"size",
       [&] {
         return static_cast<bool>(Physics2D::BoxCast({0, 1}, {-1, 1}, 0, kDown, 1));
       }},
      {"radius",
       [&] {
         return Physics2D::OverlapCircle({0, 0}, nan) != nullptr;
       }},
      {"angle",
       [&] {
         return Physics2D::OverlapBox({0, 0}, {1, 1}, nan) != nullptr;
       }},
  };
  for (const auto& [what, run] : cases) {
    SCOPED_TRACE(what);
    // A new capture for each case makes the count start from zero.
    LogCapture capture;
    EXPECT_FALSE(run());
    // This has to stop the test on failure, because the next line reads the first captured
    // message.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_NE(capture.Lines()[0].text.find(what), std::string::npos) << capture.Lines()[0].text;
  }
}

TEST(PhysicsPolygon, ConcaveShapeCollidesAsItselfNotItsHull) {
  // Two arms one unit wide, joined at the origin. The corner at (1, 1) is the reflex one, so a
  // single convex piece cannot cover the shape.
  const std::vector<Vec2> ell{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
    Scene scene;
    GameObject& l = scene.CreateObject("L");
    auto& poly = l.AddComponent<PolygonCollider2D>();
    // Both windings are accepted and must give the same results, so callers need not order their
    // points.
    ASSERT_TRUE(poly.SetPoints(reversed ? std::vector<Vec2>(ell.rbegin(), ell.rend()) : ell));
    EXPECT_GE(poly.PieceCount(), 2);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 3.5f}), &poly);
    EXPECT_EQ(Physics2D::OverlapPoint({3.5f, 0.5f}), &poly);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr) << "inside the hull, outside the L";
    // The ray lands on the lower arm at y = 1. At x = 3 the hull's slanted edge is at y = 2, so a
    // hull would give about 1 instead of 1.99.
    EXPECT_NEAR(Physics2D::Raycast({3, 3}, kDown, 5).distance, 2.f - kSkin, 2e-4f);
    const Bounds b = poly.GetBounds();
    EXPECT_EQ(b.center, (Vec2{2, 2}));
    // Bounds are those of the outline, without the skin.
    EXPECT_EQ(b.size, (Vec2{4, 4}));

    GameObject& box = scene.CreateObject("box");
    box.transform().SetPosition({3, 3, 0});
    box.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    box.AddComponent<Rigidbody2D>();
    // This simulates 100 * 0.02 = 2 seconds, in which the box falls and comes to rest.
    for (int i = 0; i < 100; ++i) scene.Tick(0.02f);
    // The arm's top at 1 plus half the box, 0.25, gives 1.25. The tolerance leaves room for the
    // small gap at which Box2D rests shapes.
    EXPECT_NEAR(box.transform().Position().y, 1.25f, 0.03f) << "lands in the inner corner";
    EXPECT_NEAR(box.transform().Position().x, 3.f, 0.01f);
  }
}

TEST(PhysicsPolygon, DegeneratePolygonsAreRefusedWithoutCrashing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Some cases have enough corners and still no area. In the bow tie the two halves wind in
  // opposite directions, so the signed areas cancel to 0.
  const std::pair<const char*, std::vector<Vec2>> cases[] = {
      {"no points", {}},
      {"two points", {{0, 0}, {1, 0}}},
      {"one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"one point many times", {{1, 1}, {1, 1}, {1, 1.0001f}}},
      {"not finite", {{0, 0}, {1, 0}, {nan, 1}}},
      {"bow tie of no area", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
  };
  for (const auto& [what, points] : cases) {
    SCOPED_TRACE(what);
    Scene scene;
    LogCapture capture;
    GameObject& o = scene.CreateObject("o");
    auto& poly = o.AddComponent<PolygonCollider2D>();
    // The body is there before the points are refused, so the ticks below run a body without
    // fixtures. Its position must stay finite.
    auto& rb = o.AddComponent<Rigidbody2D>();
    EXPECT_FALSE(poly.SetPoints(points));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_EQ(poly.PieceCount(), 0);
    for (int i = 0; i < 10; ++i) scene.Tick(0.02f);
    EXPECT_TRUE(std::isfinite(o.transform().Position().y));
    EXPECT_EQ(rb.Body()->GetFixtureList(), nullptr);
  }
  // A good polygon squashed flat by its scale gets no fixture either.
  Scene scene;
  // The points themselves are good, so they are accepted, and the flat scale brings only a
  // warning.
  LogCapture capture;
  GameObject& o = scene.CreateObject("flat");
  o.transform().SetLocalScale({1, 0, 1});
  auto& poly = o.AddComponent<PolygonCollider2D>();
  EXPECT_TRUE(poly.SetPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}), nullptr);
  // The points are kept while there is no fixture, so restoring the scale is enough to bring the
  // shape back.
  o.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f}), &poly);
}

// Large ground outlines, as a designer or a hostile file may draw them: they are cut into
// pieces Box2D takes (convex, at most 8 corners, some area) that cover the polygon exactly.
TEST(PhysicsPolygon, LargePolygonsBecomeValidPiecesThatCoverThem) {
  // Runs counter-clockwise, up the right side and back along the teeth. Every third tooth is only
  // 0.25 high, so the peaks are uneven.
  const auto comb = [](int teeth) {  // a flat bottom and a saw-tooth top
    std::vector<Vec2> p{{static_cast<float>(teeth), -1}, {static_cast<float>(teeth), 0}};
    for (int i = teeth; i-- > 0;) p.push_back({i + 0.5f, i % 3 ? 1.f : 0.25f}), p.push_back({float(i), 0});
    p.push_back({0, -1});
    return p;
  };
  // Runs clockwise, unlike the comb, so its signed area is negative. The closing edge back to the
  // first point is the floor.
  const auto stairs = [](int steps) {  // up and down again, one tile a step, with a floor
    std::vector<Vec2> p{{0, 0}};
    for (int i = 0; i < steps; ++i) p.push_back({float(i), float(i + 1)}), p.push_back({float(i + 1), float(i + 1)});
    for (int i = steps; i > 0; --i)
      p.push_back({float(2 * steps - i), float(i - 1)}), p.push_back({float(2 * steps - i + 1), float(i - 1)});
    return p;
  };
  // Odd corners lie at radius 40 and even ones at 50 to 56, so the spikes differ in length.
  const auto star = [](int corners) {  // deep notches all round: every other corner is reflex
    std::vector<Vec2> p;
    for (int i = 0; i < corners; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
      const float r = i % 2 ? 40.f : 50.f + static_cast<float>(i % 7);
      p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
  };
  const std::pair<const char*, std::vector<Vec2>> cases[] = {
      {"comb of 10000 teeth", comb(10000)},
      {"stairs of 5000 steps", stairs(5000)},
      {"star of 20000 corners", star(20000)},
      {"star, clockwise",
       [&] {
         auto p = star(999);
         return std::vector<Vec2>(p.rbegin(), p.rend());
       }()},
  };
  for (const auto& [what, points] : cases) {
    SCOPED_TRACE(what);
    std::vector<Vec2> piecePoints;
    std::vector<int> pieceSizes;
    // An empty string means success. The corners of all pieces come back in one list, and the
    // sizes tell how many belong to each piece in turn.
    ASSERT_EQ(DecomposePolygon(points, b2_maxPolygonVertices, piecePoints, pieceSizes), "");
    // Doubles keep the sum over thousands of small terms precise enough for the comparison at the
    // end.
    double area = 0, covered = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec2 a = points[i], b = points[(i + 1) % points.size()];
      area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
    }
    // Index of the current piece's first corner in the shared list. It moves on by the piece's
    // size after each round.
    size_t first = 0;
    for (const int size : pieceSizes) {
      ASSERT_GE(size, 3);
      ASSERT_LE(size, b2_maxPolygonVertices);
      b2PolygonShape shape;
      ASSERT_TRUE(MakeConvexShape(&piecePoints[first], size, shape)) << "piece at point " << first;
      for (int i = 0; i < size; ++i) {
        const Vec2 a = piecePoints[first + static_cast<size_t>(i)],
                   b = piecePoints[first + static_cast<size_t>((i + 1) % size)];
        // The sign is kept on purpose: a piece wound clockwise would subtract its area. A gap
        // makes the total too small and an overlap makes it too large.
        covered += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
      }
      first += static_cast<size_t>(size);
    }
    // To within the slivers of corners that come out straight after a cut, which are dropped.
    EXPECT_NEAR(covered, std::fabs(area), 1e-4 * std::fabs(area)) << "the pieces cover the polygon, no more";
    // Cutting n corners into triangles gives n - 2 of them. For 20000 corners that is 19998, so
    // fewer than 13332 pieces must remain after joining.
    EXPECT_LT(pieceSizes.size(), (points.size() - 2) * 2 / 3) << "triangles are joined where they can be";
  }
}

TEST(PhysicsShapes, BoundsFollowOffsetScaleAndRotationEvenWhenInactive) {
  Scene scene;
  struct Case {
    const char* what;
    std::function<Collider2D&(GameObject&)> make;
    Vec3 scale;
    float rotation;
    Bounds want;
  };
  // Objects stand at x = 10. In the circle case the scale is (1, -3), and the larger size without
  // its sign counts, so a circle 1 across becomes 3 by 3.
  const Case cases[] = {
      {"box with offset, scaled",
       [](GameObject& o) -> Collider2D& {
         auto& b = o.AddComponent<BoxCollider2D>();
         b.SetSize({2, 1});
         // The scale applies to the offset as well: the centre is 10 + 1 * 2 = 12 and the width 2
         // * 2 = 4.
         b.SetOffset({1, 0});
         return b;
       },
       {2, 1, 1},
       0,
       {{12, 0}, {4, 1}}},
      {"box turned a quarter",
       [](GameObject& o) -> Collider2D& {
         auto& b = o.AddComponent<BoxCollider2D>();
         b.SetSize({2, 1});
         return b;
       },
       {1, 1, 1},
       90,
       {{10, 0}, {1, 2}}},
      {"circle takes the larger scale",
       [](GameObject& o) -> Collider2D& { return o.AddComponent<CircleCollider2D>(); },
       {1, -3, 1},
       0,
       {{10, 0}, {3, 3}}},
  };
  for (const Case& c : cases) {
    // The inactive round adds the collider to an object that is already switched off, so the
    // bounds cannot depend on it having been active before.
    for (const bool active : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (active ? "" : ", inactive"));
      GameObject& o = scene.CreateObject("o");
      o.SetActive(active);
      o.transform().SetPosition({10, 0, 0});
      o.transform().SetLocalScale(c.scale);
      o.transform().SetRotation(c.rotation);
      const Bounds b = c.make(o).GetBounds();
      EXPECT_NEAR(b.center.x, c.want.center.x, 1e-4f);
      EXPECT_NEAR(b.center.y, c.want.center.y, 1e-4f);
      EXPECT_NEAR(b.size.x, c.want.size.x, 1e-4f);
      EXPECT_NEAR(b.size.y, c.want.size.y, 1e-4f);
      scene.Destroy(o);
    }
  }
}

TEST(PhysicsLayers, NamesAndMasks) {
  // The name is set through a static call and not on a scene, so it is not tied to this test's
  // objects.
  LayerMask::Define(kGround, "Ground");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), kGround);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::LayerToName(kGround), "Ground");
  // An unknown name adds no bit, so the mask is 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Ground", "Nowhere"}), 1u | (1u << kGround));
  LogCapture capture;
  // Masks have 32 bits, so layers run from 0 to 31. Number 32 is refused with an error and its
  // name stays unknown.
  LayerMask::Define(32, "Beyond");
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Beyond"), -1);
}
