/*
 * Ties a collider component to the physics world: enabling attaches it, disabling or destroying
 * detaches it, and changes in between reach its Box2D fixtures. Trigger, offset and shape changes
 * rebuild the fixtures, while friction and bounciness are written into the existing ones.
 * Subclasses supply the geometry by calling AddFixture and the extents through AddBounds. Bounds
 * come from the transform alone, but point tests need an attached collider.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
uint64_t g_nextSerial = 1;

// Reads the body from the first fixture, which relies on all of a collider's fixtures sitting on
// one body. Null when there are none.
b2Body* BodyOf(const std::vector<b2Fixture*>& fixtures) { return fixtures.empty() ? nullptr : fixtures[0]->GetBody(); }

// A body's contacts can be other colliders' too (a shared static body carries many).
bool Involves(const b2Contact& contact, const Collider2D& c) {
  return PhysicsWorld::ColliderOf(*contact.GetFixtureA()) == &c ||
         PhysicsWorld::ColliderOf(*contact.GetFixtureB()) == &c;
}
}  // namespace

Collider2D::Collider2D() : Component(kHookNone), m_serial(g_nextSerial++) {}

void Collider2D::OnEnable() {
  m_world = &PhysicsWorld::Of(scene());
  WatchTransform();
  m_wantsWorld = true;
  m_world->AttachCollider(*this);
}

void Collider2D::OnDisable() {
  m_wantsWorld = false;
  if (m_world) m_world->DetachCollider(*this, false);
}

void Collider2D::OnDestroy() {
  m_wantsWorld = false;
  // The world is looked up in OnEnable, so it may still be null for a collider that was never
  // enabled.
  if (m_world) m_world->DetachCollider(*this, false);
}

void Collider2D::OnTransformChanged() {
  // A collider already marked dirty needs no second mark, however often its transform changes.
  if (!m_attached || m_dirty) return;
  if (m_rigidbody && m_rigidbody->m_writingBack) return;  // the body carries the shape
  m_world->MarkDirty(*this);
}

void Collider2D::ShapeChanged() {
  // While detached, a changed value is just stored; fixtures read the fields when they are next
  // built.
  if (m_attached && m_world) m_world->RebuildCollider(*this);
}

void Collider2D::SetTrigger(bool trigger) {
  if (trigger == m_isTrigger) return;
  m_isTrigger = trigger;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    Log::Error("Collider2D::SetOffset: the offset is not finite");
    return;
  }
  if (offset == m_offset) return;
  m_offset = offset;
  ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  // NaN fails the finite test, so it never reaches the solver.
  if (!std::isfinite(friction) || friction < 0) {
    Log::Error("Collider2D::SetFriction: friction must be finite and not negative");
    return;
  }
  m_friction = friction;
  for (b2Fixture* f : m_fixtures) f->SetFriction(friction);
  // Contacts mix the two materials when they are made; touching ones mix again now.
  if (b2Body* body = BodyOf(m_fixtures))
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
      if (Involves(*e->contact, *this)) e->contact->ResetFriction();
}

void Collider2D::SetBounciness(float bounciness) {
  if (!std::isfinite(bounciness) || bounciness < 0) {
    Log::Error("Collider2D::SetBounciness: bounciness must be finite and not negative");
    return;
  }
  m_bounciness = bounciness;
  // Box2D leaves existing contacts with their old mix when a fixture's restitution changes, so the
  // loop below resets those of this collider.
  for (b2Fixture* f : m_fixtures) f->SetRestitution(bounciness);
  if (b2Body* body = BodyOf(m_fixtures))
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
      if (Involves(*e->contact, *this)) e->contact->ResetRestitution();
}

void Collider2D::AddFixture(b2Body& body, const b2Shape& shape) {
  b2FixtureDef def;
  // CreateFixture clones the shape, so callers may pass one from their stack.
  def.shape = &shape;
  def.density = 1.f;
  def.friction = m_friction;
  def.restitution = m_bounciness;
  // A sensor reports overlaps but produces no collision response.
  def.isSensor = m_isTrigger;
  // Lets a bare b2Fixture be led back to its collider.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  // Box2D returns null while the world is locked in a step; a null must not enter the list.
  if (b2Fixture* f = body.CreateFixture(&def)) m_fixtures.push_back(f);
}

Bounds Collider2D::GetBounds() const {
  const Transform& t = transform();
  const Vec2 center = t.TransformPoint(Vec3(m_offset)).xy();
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starting inverted lets the first box replace both corners through min and max.
  Vec2 lo{inf, inf}, hi{-inf, -inf};
  AddBounds(center, t.Rotation(), t.LossyScale().xy(), lo, hi);
  // Still inverted means nothing was added, so the result is a zero-size box at the center.
  if (lo.x > hi.x || lo.y > hi.y) return {center, {}};
  return {(lo + hi) * 0.5f, hi - lo};
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!m_attached || !m_world) return false;
  // Flush and Unpark must come before the loop, since both can change which fixtures there are to
  // test.
  m_world->Flush();
  if (m_rigidbody) m_world->Unpark(*m_rigidbody);  // a parked body has no fixtures to test
  for (const b2Fixture* f : m_fixtures)
    if (PhysicsQuery::Contains(*f, worldPoint)) return true;
  return false;
}

}  // namespace eng
