/*
 * Checks the arguments of each physics query, brings the current scene's world up to date and
 * hands the work to that world's PhysicsQuery. Bad arguments are logged and give an empty result,
 * before the world is looked up or flushed. The single-result queries run the same search as the
 * "All" ones, into a buffer of the query object, and return its front entry, so they depend on the
 * order in which results are sorted. Gravity goes straight to the world, which is created if the
 * scene has none yet.
 */
#include <box2d/b2_world.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
// An unbounded cast (distance +infinity) reaches this far: well past any map.
constexpr float kFarthest = 1e5f;

// False for NaN as well as for either infinity.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

void Fail(std::string_view query, std::string_view what) {
  Log::Error("Physics2D::" + std::string(query) + ": " + std::string(what));
}

// The current scene's world with every pending transform applied; null (no hits) when
// nothing in the scene has ever had a collider.
PhysicsWorld* QueryWorld(std::string_view query) {
  // The lookup does not create a world, so querying a scene without physics stays cheap and simply
  // finds nothing.
  Scene* scene = Scene::Current();
  if (!scene) {
    Fail(query, "there is no current scene");
    return nullptr;
  }
  PhysicsWorld* world = scene->GetSystem<PhysicsWorld>();
  // Transforms moved in code since the last step are applied here; without this the query would
  // see shapes at their old places.
  if (world) world->Flush();
  return world;
}

// Checks a cast and makes its direction a unit vector; a zero direction makes a point test.
bool CastArgs(std::string_view query, Vec2 origin, Vec2& direction, float& distance) {
  if (!Finite(origin)) return Fail(query, "the origin is not finite"), false;
  if (!Finite(direction)) return Fail(query, "the direction is not finite"), false;
  // NaN needs its own test because NaN < 0 is false. Infinity passes and is cut down below, as is
  // any finite distance beyond the limit.
  if (std::isnan(distance) || distance < 0) return Fail(query, "the distance must be 0 or more"), false;
  distance = std::min(distance, kFarthest);
  const float length = direction.Length();
  if (length > 0.f) {
    direction = direction / length;
  } else {
    // Without a direction there is nowhere to go, so the distance is dropped too and the query
    // tests only the starting place.
    direction = {};
    distance = 0;
  }
  return true;
}

// A size of zero is accepted, on one axis or both; only negative or non-finite values are refused.
bool BoxArgs(std::string_view query, Vec2 size, float angle) {
  if (!Finite(size) || size.x < 0 || size.y < 0) return Fail(query, "the size must be finite and not negative"), false;
  if (!std::isfinite(angle)) return Fail(query, "the angle is not finite"), false;
  return true;
}

bool RadiusArg(std::string_view query, float radius) {
  if (!std::isfinite(radius) || radius < 0) return Fail(query, "the radius must be finite and not negative"), false;
  return true;
}

// Returns a copy, so the caller keeps nothing that points into the shared buffer. The front hit is
// the nearest one, with ties going to the older collider.
RaycastHit2D First(const std::vector<RaycastHit2D>& hits) { return hits.empty() ? RaycastHit2D{} : hits.front(); }
// Overlap lists are in creation order, so this picks the oldest collider, not the nearest.
Collider2D* First(const std::vector<Collider2D*>& hits) { return hits.empty() ? nullptr : hits.front(); }
}  // namespace

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
  // Runs before the query because it also normalizes the direction and caps the distance.
  if (!CastArgs("Raycast", origin, direction, distance)) return {};
  PhysicsWorld* world = QueryWorld("Raycast");
  if (!world) return {};
  auto& hits = world->Query().HitBuffer();
  world->Query().Raycast(origin, direction, distance, mask, hits);
  return First(hits);
}

void Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask, std::vector<RaycastHit2D>& out) {
  // Cleared before the checks, so a refused query or a missing world leaves an empty list and not
  // the hits of an earlier call.
  out.clear();
  if (!CastArgs("RaycastAll", origin, direction, distance)) return;
  if (PhysicsWorld* world = QueryWorld("RaycastAll")) world->Query().Raycast(origin, direction, distance, mask, out);
}

RaycastHit2D Physics2D::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, uint32_t mask) {
  // The || stops at the first failed check, so one bad call logs one error.
  if (!CastArgs("BoxCast", center, direction, distance) || !BoxArgs("BoxCast", size, angle)) return {};
  PhysicsWorld* world = QueryWorld("BoxCast");
  if (!world) return {};
  auto& hits = world->Query().HitBuffer();
  world->Query().Cast(PhysicsQuery::Box(center, size, angle), direction, distance, mask, hits);
  return First(hits);
}

void Physics2D::BoxCastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, uint32_t mask,
                           std::vector<RaycastHit2D>& out) {
  out.clear();
  if (!CastArgs("BoxCastAll", center, direction, distance) || !BoxArgs("BoxCastAll", size, angle)) return;
  if (PhysicsWorld* world = QueryWorld("BoxCastAll"))
    world->Query().Cast(PhysicsQuery::Box(center, size, angle), direction, distance, mask, out);
}

RaycastHit2D Physics2D::CircleCast(Vec2 center, float radius, Vec2 direction, float distance, uint32_t mask) {
  if (!CastArgs("CircleCast", center, direction, distance) || !RadiusArg("CircleCast", radius)) return {};
  PhysicsWorld* world = QueryWorld("CircleCast");
  if (!world) return {};
  auto& hits = world->Query().HitBuffer();
  // Circle and box casts share Cast and differ only in the shape they pass. The centre goes into
  // the shape, already checked as the origin by CastArgs.
  world->Query().Cast(PhysicsQuery::Circle(center, radius), direction, distance, mask, hits);
  return First(hits);
}

void Physics2D::CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance, uint32_t mask,
                              std::vector<RaycastHit2D>& out) {
  out.clear();
  if (!CastArgs("CircleCastAll", center, direction, distance) || !RadiusArg("CircleCastAll", radius)) return;
  if (PhysicsWorld* world = QueryWorld("CircleCastAll"))
    world->Query().Cast(PhysicsQuery::Circle(center, radius), direction, distance, mask, out);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t mask) {
  // The comma operator logs first and then yields the null result.
  if (!Finite(point)) return Fail("OverlapPoint", "the point is not finite"), nullptr;
  PhysicsWorld* world = QueryWorld("OverlapPoint");
  if (!world) return nullptr;
  auto& hits = world->Query().ColliderBuffer();
  world->Query().OverlapPoint(point, mask, hits);
  return First(hits);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t mask) {
  // Overlaps have no direction or distance, so CastArgs is not used and the centre is checked
  // here.
  if (!Finite(center)) return Fail("OverlapCircle", "the centre is not finite"), nullptr;
  if (!RadiusArg("OverlapCircle", radius)) return nullptr;
  PhysicsWorld* world = QueryWorld("OverlapCircle");
  if (!world) return nullptr;
  auto& hits = world->Query().ColliderBuffer();
  world->Query().Overlap(PhysicsQuery::Circle(center, radius), mask, hits);
  return First(hits);
}

void Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t mask, std::vector<Collider2D*>& out) {
  out.clear();
  if (!Finite(center)) return Fail("OverlapCircleAll", "the centre is not finite");
  if (!RadiusArg("OverlapCircleAll", radius)) return;
  if (PhysicsWorld* world = QueryWorld("OverlapCircleAll"))
    world->Query().Overlap(PhysicsQuery::Circle(center, radius), mask, out);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, uint32_t mask) {
  if (!Finite(center)) return Fail("OverlapBox", "the centre is not finite"), nullptr;
  if (!BoxArgs("OverlapBox", size, angle)) return nullptr;
  PhysicsWorld* world = QueryWorld("OverlapBox");
  if (!world) return nullptr;
  auto& hits = world->Query().ColliderBuffer();
  // The angle is in degrees, like the other shape angles, and turns the box about its centre.
  world->Query().Overlap(PhysicsQuery::Box(center, size, angle), mask, hits);
  return First(hits);
}

void Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t mask, std::vector<Collider2D*>& out) {
  out.clear();
  if (!Finite(center)) return Fail("OverlapBoxAll", "the centre is not finite");
  if (!BoxArgs("OverlapBoxAll", size, angle)) return;
  if (PhysicsWorld* world = QueryWorld("OverlapBoxAll"))
    world->Query().Overlap(PhysicsQuery::Box(center, size, angle), mask, out);
}

// Even reading the gravity may create the scene's world, unlike a query.
Vec2 Physics2D::Gravity() { return World().Gravity(); }

void Physics2D::SetGravity(Vec2 gravity) {
  // Refused values leave the present gravity as it was.
  if (!Finite(gravity)) return Fail("SetGravity", "the gravity is not finite");
  World().SetGravity(gravity);
}

PhysicsWorld& Physics2D::World() {
  if (Scene* scene = Scene::Current()) return PhysicsWorld::Of(*scene);
  // A programming error, but not worth a crash: an empty world nobody steps.
  Fail("World", "there is no current scene; using an empty world");
  // One instance serves every call made without a scene: gravity set on it is read back by later
  // such calls, but does not carry over to a scene that becomes current afterwards.
  static PhysicsWorld orphan;
  return orphan;
}

}  // namespace eng
