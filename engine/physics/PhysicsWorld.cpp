#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace eng {
namespace {
b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

Vec2 Rotate(Vec2 v, float degrees) {
  if (degrees == 0.f) return v;
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Collects the non-static bodies whose fixtures' boxes overlap a box.
class BodiesInBox final : public b2QueryCallback {
 public:
  explicit BodiesInBox(std::vector<b2Body*>& out) : m_out(out) {}
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture->GetBody()->GetType() != b2_staticBody) m_out.push_back(fixture->GetBody());
    return true;
  }

 private:
  std::vector<b2Body*>& m_out;
};
}  // namespace

PhysicsWorld::PhysicsWorld(Vec2 gravity) : m_world(ToB2(gravity)), m_query(m_world) {
  m_world.SetContactListener(this);
  m_world.SetContactFilter(this);
  std::fill(std::begin(m_layerMatrix), std::end(m_layerMatrix), 0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
  m_world.SetContactListener(nullptr);
  m_world.SetContactFilter(nullptr);
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
  if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
  return scene.AddSystem<PhysicsWorld>();
}

Vec2 PhysicsWorld::Gravity() const { return ToVec(m_world.GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  m_world.SetGravity(ToB2(gravity));
  for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Error("PhysicsWorld::SetLayerCollision: layers are 0 to 31, got " + std::to_string(layerA) + " and " +
               std::to_string(layerB));
    return;
  }
  const auto set = [collide](uint32_t& row, int bit) { row = collide ? (row | (1u << bit)) : (row & ~(1u << bit)); };
  set(m_layerMatrix[layerA], layerB);
  set(m_layerMatrix[layerB], layerA);
  // Existing contacts are filtered again at the next step (and end there if they may not touch).
  for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  if (b2Body* any = m_world.GetBodyList()) FindPairsNextStep(*any);
}

void PhysicsWorld::FindPairsNextStep(b2Body& body) {
  // Box2D looks for new pairs at the start of a step only when SetTransform or CreateFixture
  // asked it to; touched proxies (Refilter, SetType) would otherwise wait until the end of the
  // step, and their contacts would begin one step late. Setting the same pose raises the flag.
  body.SetTransform(body.GetPosition(), body.GetAngle());
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (m_layerMatrix[layerA] >> layerB) & 1u;
}

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = ColliderOf(*a);
  const Collider2D* cb = ColliderOf(*b);
  if (!ca || !cb) return true;
  return LayersCollide(ca->gameObject().Layer(), cb->gameObject().Layer());
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::FixedStep(float dt) {
  Flush();
  m_world.Step(dt, 8, 3);
  WriteBack();
  m_contacts.SettleRebuilt();
  m_contacts.Deliver();
}

void PhysicsWorld::Flush() {
  for (size_t i = 0; i < m_dirtyBodies.size(); ++i) {
    Rigidbody2D& rb = *m_dirtyBodies[i];
    rb.m_dirty = false;
    if (rb.m_body) PlaceBody(rb);
  }
  m_dirtyBodies.clear();
  for (size_t i = 0; i < m_dirtyColliders.size(); ++i) {
    Collider2D& c = *m_dirtyColliders[i];
    c.m_dirty = false;
    PlaceCollider(c);
  }
  m_dirtyColliders.clear();
}

void PhysicsWorld::WriteBack() {
  for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext()) {
    auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
    if (!rb || b->GetType() == b2_staticBody) continue;
    const b2Vec2 p = b->GetPosition();
    const float angle = b->GetAngle();
    if (p.x == rb->m_syncedPosition.x && p.y == rb->m_syncedPosition.y && angle == rb->m_syncedAngle) continue;
    rb->m_syncedPosition = ToVec(p);
    rb->m_syncedAngle = angle;
    Transform& t = rb->transform();
    rb->m_writingBack = true;
    t.SetPosition({p.x, p.y, t.Position().z});
    if (!rb->m_fixedRotation) t.SetRotation(angle / kDegToRad);
    rb->m_writingBack = false;
  }
}

void PhysicsWorld::ObjectDestroyed(GameObject& object) {
  m_contacts.Forget(object);
  // Components leave these lists when they leave the world; this only guards against a path that forgot.
  std::erase_if(m_dirtyBodies, [&object](const Rigidbody2D* rb) { return &rb->gameObject() == &object; });
  std::erase_if(m_dirtyColliders, [&object](const Collider2D* c) { return &c->gameObject() == &object; });
}

void PhysicsWorld::MarkDirty(Rigidbody2D& rb) {
  if (rb.m_dirty) return;
  rb.m_dirty = true;
  m_dirtyBodies.push_back(&rb);
}

void PhysicsWorld::MarkDirty(Collider2D& c) {
  if (c.m_dirty) return;
  c.m_dirty = true;
  m_dirtyColliders.push_back(&c);
}

void PhysicsWorld::WakeAround(b2Body& body) {
  for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
  if (body.GetType() != b2_staticBody) {
    body.SetAwake(true);  // an awake body updates all its contacts, new ones included
    return;
  }
  m_wakeScratch.clear();
  BodiesInBox collect(m_wakeScratch);
  for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) m_world.QueryAABB(&collect, f->GetAABB(0));
  for (b2Body* b : m_wakeScratch) b->SetAwake(true);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
  if (rb.m_body) return;
  if (m_world.IsLocked()) {
    Log::Error("Rigidbody2D on '" + rb.gameObject().Name() + "': cannot make a body during the physics step");
    return;
  }
  const Transform& t = rb.transform();
  b2BodyDef def;
  def.type = ToB2(rb.m_type);
  def.position = ToB2(t.Position().xy());
  def.angle = t.Rotation() * kDegToRad;
  def.linearVelocity = ToB2(rb.m_pendingVelocity);
  def.angularVelocity = rb.m_pendingAngularVelocity * kDegToRad;
  def.gravityScale = rb.m_gravityScale;
  def.fixedRotation = rb.m_fixedRotation;
  def.linearDamping = rb.m_linearDamping;
  def.bullet = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.m_body = m_world.CreateBody(&def);
  rb.m_syncedPosition = ToVec(def.position);
  rb.m_syncedAngle = def.angle;
  // Colliders that waited for this body, or sat on a body further up (or their own), move onto it.
  m_scratch.clear();
  rb.gameObject().GetComponentsInChildren<Collider2D>(m_scratch);
  for (size_t i = 0; i < m_scratch.size(); ++i) {
    Collider2D& c = *m_scratch[i];
    if (!c.m_wantsWorld || OwnerOf(c) != &rb) continue;
    if (c.m_attached && c.m_rigidbody == &rb) continue;
    DetachCollider(c, true);
    AttachCollider(c);
  }
}

void PhysicsWorld::DisableBody(Rigidbody2D& rb) {
  if (!rb.m_body) return;
  b2Body* body = rb.m_body;
  rb.m_pendingVelocity = ToVec(body->GetLinearVelocity());
  rb.m_pendingAngularVelocity = body->GetAngularVelocity() / kDegToRad;
  WakeAround(*body);
  // Colliders that stay in the world (the body was disabled, not its object) move to the next
  // body up or their own; they keep their contacts through the move.
  m_scratch.assign(rb.m_colliders.begin(), rb.m_colliders.end());
  for (Collider2D* c : m_scratch) DetachCollider(*c, IsLive(*c));
  m_world.DestroyBody(body);
  rb.m_body = nullptr;
  rb.m_colliders.clear();
  if (rb.m_dirty) {
    std::erase(m_dirtyBodies, &rb);
    rb.m_dirty = false;
  }
  for (size_t i = 0; i < m_scratch.size(); ++i)
    if (IsLive(*m_scratch[i])) AttachCollider(*m_scratch[i]);
}

void PhysicsWorld::ChangeBodyType(Rigidbody2D& rb) {
  if (!rb.m_body) return;
  m_contacts.SetRebuilding(true);  // Box2D drops the body's contacts; those that still touch come back
  rb.m_body->SetType(ToB2(rb.m_type));
  m_contacts.SetRebuilding(false);
  FindPairsNextStep(*rb.m_body);
  WakeAround(*rb.m_body);
}

void PhysicsWorld::PlaceBody(Rigidbody2D& rb) {
  b2Body& body = *rb.m_body;
  const Transform& t = rb.transform();
  const b2Vec2 p = ToB2(t.Position().xy());
  const float angle = t.Rotation() * kDegToRad;
  if (body.GetPosition() != p || body.GetAngle() != angle) {
    WakeAround(body);
    body.SetTransform(p, angle);
    WakeAround(body);
  }
  rb.m_syncedPosition = ToVec(p);
  rb.m_syncedAngle = angle;
}

// ---------------------------------------------------------------- colliders

Rigidbody2D* PhysicsWorld::OwnerOf(const Collider2D& c) {
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
    if (rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

bool PhysicsWorld::IsLive(const Collider2D& c) {
  if (!c.IsActiveAndEnabled()) return false;
  for (const Transform* t = c.transform().Parent(); t; t = t->Parent())
    if (!t->gameObject().ActiveInHierarchy()) return false;
  return true;
}

void PhysicsWorld::AttachCollider(Collider2D& c) {
  if (c.m_attached || !c.m_wantsWorld) return;
  if (m_world.IsLocked()) {
    Log::Error("Collider2D on '" + c.gameObject().Name() + "': cannot add a shape during the physics step");
    return;
  }
  Rigidbody2D* rb = OwnerOf(c);
  if (rb && !rb->m_body) return;  // its OnEnable comes later in this activation and takes the collider
  b2Body* body = nullptr;
  if (rb) {
    body = rb->m_body;
    c.m_rigidbody = rb;
    rb->m_colliders.push_back(&c);
  } else {
    const Transform& t = c.transform();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(t.Position().xy());
    def.angle = t.Rotation() * kDegToRad;
    body = m_world.CreateBody(&def);
    c.m_ownStaticBody = body;
  }
  c.m_attached = true;
  BuildShape(c, *body);
  WakeAround(*body);
}

void PhysicsWorld::DetachCollider(Collider2D& c, bool rebuilding) {
  if (!c.m_attached) return;
  b2Body* body = c.m_ownStaticBody ? c.m_ownStaticBody : c.m_rigidbody->m_body;
  WakeAround(*body);
  m_contacts.SetRebuilding(rebuilding);
  for (b2Fixture* f : c.m_fixtures) body->DestroyFixture(f);  // Box2D ends the touching contacts here
  c.m_fixtures.clear();
  if (c.m_ownStaticBody) {
    m_world.DestroyBody(c.m_ownStaticBody);
    c.m_ownStaticBody = nullptr;
  }
  m_contacts.SetRebuilding(false);
  if (c.m_rigidbody) {
    std::erase(c.m_rigidbody->m_colliders, &c);
    c.m_rigidbody = nullptr;
  }
  c.m_attached = false;
  if (c.m_dirty) {
    std::erase(m_dirtyColliders, &c);
    c.m_dirty = false;
  }
}

void PhysicsWorld::RebuildCollider(Collider2D& c) {
  if (!c.m_attached) return;
  if (m_world.IsLocked()) {
    Log::Error("Collider2D on '" + c.gameObject().Name() + "': cannot change a shape during the physics step");
    return;
  }
  b2Body& body = c.m_ownStaticBody ? *c.m_ownStaticBody : *c.m_rigidbody->m_body;
  WakeAround(body);
  m_contacts.SetRebuilding(true);
  for (b2Fixture* f : c.m_fixtures) body.DestroyFixture(f);
  c.m_fixtures.clear();
  m_contacts.SetRebuilding(false);
  BuildShape(c, body);
  WakeAround(body);
}

void PhysicsWorld::RelativePlacement(const Collider2D& c, Vec2& offset, float& rotation, Vec2& scale) {
  const Transform* bodyTransform = c.m_rigidbody ? &c.m_rigidbody->transform() : &c.transform();
  Vec2 p = c.m_offset;
  float r = 0.f;
  for (const Transform* t = &c.transform(); t && t != bodyTransform; t = t->Parent()) {
    const Vec3 s = t->LocalScale();
    p = t->LocalPosition().xy() + Rotate({p.x * s.x, p.y * s.y}, t->LocalRotation());
    r += t->LocalRotation();
  }
  // The body's frame is the body object's world position and rotation, without its scale.
  const Vec3 s = bodyTransform->LossyScale();
  offset = {p.x * s.x, p.y * s.y};
  rotation = r;
  scale = c.transform().LossyScale().xy();
}

void PhysicsWorld::BuildShape(Collider2D& c, b2Body& body) {
  RelativePlacement(c, c.m_builtOffset, c.m_builtRotation, c.m_builtScale);
  c.BuildFixtures(body, c.m_builtOffset, c.m_builtRotation, c.m_builtScale);
}

void PhysicsWorld::PlaceCollider(Collider2D& c) {
  if (!c.m_attached) return;
  if (OwnerOf(c) != c.m_rigidbody) {  // re-parented under another body, or away from its own
    DetachCollider(c, true);
    AttachCollider(c);
    return;
  }
  if (b2Body* own = c.m_ownStaticBody) {
    const Transform& t = c.transform();
    const b2Vec2 p = ToB2(t.Position().xy());
    const float angle = t.Rotation() * kDegToRad;
    if (own->GetPosition() != p || own->GetAngle() != angle) {
      WakeAround(*own);
      own->SetTransform(p, angle);
      WakeAround(*own);
    }
  }
  Vec2 offset, scale;
  float rotation = 0;
  RelativePlacement(c, offset, rotation, scale);
  if (offset != c.m_builtOffset || rotation != c.m_builtRotation || scale != c.m_builtScale) RebuildCollider(c);
}

}  // namespace eng
