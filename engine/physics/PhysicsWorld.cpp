#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_contact_manager.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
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

// b2Contact::FlagForFiltering is protected in Box2D 2.4; named through a class derived from
// b2Contact it gives a plain pointer to the member.
struct ContactAccess : b2Contact {  // never made: b2Contact is abstract
  static constexpr void (b2Contact::*kFlagForFiltering)() = &ContactAccess::FlagForFiltering;
};

// Box2D finds a proxy in its move buffer by a linear scan; past this many it finds pairs first.
constexpr int kMoveBufferLimit = 64;

bool Involves(const b2Contact& contact, const Collider2D& c) {
  return PhysicsWorld::ColliderOf(*contact.GetFixtureA()) == &c ||
         PhysicsWorld::ColliderOf(*contact.GetFixtureB()) == &c;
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
  if (LayersCollide(layerA, layerB) == collide) return;  // no contact changes: nothing to filter again
  const auto set = [collide](uint32_t& row, int bit) { row = collide ? (row | (1u << bit)) : (row & ~(1u << bit)); };
  set(m_layerMatrix[layerA], layerB);
  set(m_layerMatrix[layerB], layerA);
  // Existing contacts are filtered again at the next step (and end there if they may not touch).
  for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    CountMovedProxies(*b);
  }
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
  if (m_pairingEarly) return true;  // filtered at the step, with the layers of then
  const Collider2D* ca = ColliderOf(*a);
  const Collider2D* cb = ColliderOf(*b);
  if (!ca || !cb) return true;
  return LayersCollide(ca->gameObject().Layer(), cb->gameObject().Layer());
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::FixedStep(float dt) {
  Flush();
  UnparkNear();
  if (m_unparkedSinceStep) {
    // Their contacts are made now, so the step updates them as it did a sleeping body's.
    m_unparkedSinceStep = false;
    PairNow();
    m_contacts.SweepHeld();
  }
  m_world.Step(dt, 8, 3);
  if (dt > 0.f) m_proxiesSinceStep = 0;  // a step that solves finds the pairs of every moved proxy
  WriteBack();
  ParkResting();
  m_contacts.SettleRebuilt();
  m_contacts.Deliver();
}

void PhysicsWorld::Flush() {
  for (size_t i = 0; i < m_dirtyBodies.size(); ++i) {
    Rigidbody2D& rb = *m_dirtyBodies[i];
    rb.m_dirty = false;
    if (rb.m_body || rb.m_parked) PlaceBody(rb);
  }
  m_dirtyBodies.clear();
  for (size_t i = 0; i < m_dirtyColliders.size(); ++i) {
    Collider2D& c = *m_dirtyColliders[i];
    c.m_dirty = false;
    PlaceCollider(c);
  }
  m_dirtyColliders.clear();
}

void PhysicsWorld::TrackMoving(Rigidbody2D& rb) {
  const bool moving = rb.m_body && rb.m_body->GetType() != b2_staticBody && !rb.m_parked;
  if (moving == (rb.m_movingIndex >= 0)) return;
  if (moving) {
    rb.m_movingIndex = static_cast<int>(m_movingBodies.size());
    m_movingBodies.push_back(&rb);
    return;
  }
  Rigidbody2D* last = m_movingBodies.back();
  m_movingBodies[static_cast<size_t>(rb.m_movingIndex)] = last;
  last->m_movingIndex = rb.m_movingIndex;
  m_movingBodies.pop_back();
  rb.m_movingIndex = -1;
}

void PhysicsWorld::WriteBack() {
  // Newest first, as Box2D lists its bodies. Setting a transform calls no code that adds or
  // removes bodies; if that changes, going backwards still visits every body left at most twice.
  for (size_t i = m_movingBodies.size(); i-- > 0;) {
    if (i >= m_movingBodies.size()) continue;
    Rigidbody2D* rb = m_movingBodies[i];
    b2Body* b = rb->m_body;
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

// ---------------------------------------------------------------- parking

namespace {
using Box = PhysicsWorld::Box;

// The extent of a body's shapes (their broad-phase boxes, so only while it has proxies).
Box ExtentOf(const b2Body& body) {
  const b2Vec2 p = body.GetPosition();
  Box e{p.x, p.x, p.y, p.y};
  bool first = true;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    const b2AABB& box = f->GetAABB(0);
    e.minX = first ? box.lowerBound.x : std::min(e.minX, box.lowerBound.x);
    e.maxX = first ? box.upperBound.x : std::max(e.maxX, box.upperBound.x);
    e.minY = first ? box.lowerBound.y : std::min(e.minY, box.lowerBound.y);
    e.maxY = first ? box.upperBound.y : std::max(e.maxY, box.upperBound.y);
    first = false;
  }
  return e;
}

Box Grown(const Box& b, float by) { return {b.minX - by, b.maxX + by, b.minY - by, b.maxY + by}; }
}  // namespace

void PhysicsWorld::SetActiveSpan(float left, float right) {
  constexpr float kAll = std::numeric_limits<float>::infinity();
  SetActiveSpan(left, right, -kAll, kAll);
}

void PhysicsWorld::SetActiveSpan(float left, float right, float bottom, float top) {
  if (std::isnan(left) || std::isnan(right) || std::isnan(bottom) || std::isnan(top) || std::isinf(left) ||
      std::isinf(right) || left > right || bottom > top) {
    Log::Error("PhysicsWorld::SetActiveSpan: the span must run left to right between finite edges, bottom to top");
    return;
  }
  m_hasSpan = true;
  m_span = {left, right, bottom, top};
}

void PhysicsWorld::ParkResting() {
  if (!m_hasSpan || m_world.IsLocked()) return;
  // Backwards: parking moves the last body into the parked one's place, which was visited.
  for (size_t i = m_movingBodies.size(); i-- > 0;) {
    Rigidbody2D& rb = *m_movingBodies[i];
    b2Body& body = *rb.m_body;
    // What came back for this step stays for it: a mover that reached it may touch it only
    // in the next one, which then finds the contact as it would have found a sleeping one's.
    if (std::exchange(rb.m_backThisStep, false)) continue;
    if (body.GetType() != b2_dynamicBody || body.IsAwake() || !body.IsEnabled() || rb.m_dirty) continue;
    const Box extent = ExtentOf(body);
    if (PhysicsWorld::Overlap(extent, m_span)) continue;
    // Box2D wakes both sides of every contact it destroys: what slept goes on sleeping.
    m_wakeScratch.clear();
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
      if (e->other->GetType() != b2_staticBody && !e->other->IsAwake()) m_wakeScratch.push_back(e->other);
    // Box2D makes a body's fixtures newest first; they are made again oldest first.
    rb.m_parkOrder.clear();
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      Collider2D* c = ColliderOf(*f);
      if (std::find(rb.m_parkOrder.begin(), rb.m_parkOrder.end(), c) == rb.m_parkOrder.end())
        rb.m_parkOrder.push_back(c);
    }
    std::reverse(rb.m_parkOrder.begin(), rb.m_parkOrder.end());
    rb.m_parkedAt = ToVec(body.GetPosition());
    rb.m_parkedAngle = body.GetAngle();
    rb.m_parkedMass = body.GetMass();
    rb.m_pendingVelocity = ToVec(body.GetLinearVelocity());  // at rest: none
    rb.m_pendingAngularVelocity = body.GetAngularVelocity() / kDegToRad;
    m_contacts.SetParking(&rb);  // Box2D ends its touching contacts here
    m_world.DestroyBody(&body);
    m_contacts.SetParking(nullptr);
    rb.m_body = nullptr;
    for (Collider2D* c : rb.m_colliders) c->m_fixtures.clear();
    for (b2Body* other : m_wakeScratch) other->SetAwake(false);
    rb.m_parked = true;
    TrackMoving(rb);
    rb.m_parkSlot = static_cast<int>(m_parked.size());
    m_parked.push_back({extent, &rb});
    ++m_parkedCount;
    m_widestParked = std::max(m_widestParked, extent.maxX - extent.minX);
  }
  MergeParked();
}

void PhysicsWorld::MergeParked() {
  if (m_parkedSorted == m_parked.size()) return;
  const auto byMinX = [](const ParkedBody& a, const ParkedBody& b) { return a.box.minX < b.box.minX; };
  const auto head = m_parked.begin() + static_cast<std::ptrdiff_t>(m_parkedSorted);
  std::sort(head, m_parked.end(), byMinX);
  std::inplace_merge(m_parked.begin(), head, m_parked.end(), byMinX);
  if (m_parked.size() > 2 * m_parkedCount + 64) {
    std::erase_if(m_parked, [](const ParkedBody& p) { return !p.rb; });
    m_widestParked = 0;
    for (const ParkedBody& p : m_parked) m_widestParked = std::max(m_widestParked, p.box.maxX - p.box.minX);
  }
  for (size_t i = 0; i < m_parked.size(); ++i)
    if (m_parked[i].rb) m_parked[i].rb->m_parkSlot = static_cast<int>(i);
  m_parkedSorted = m_parked.size();
}

void PhysicsWorld::UnparkNear() {
  if (m_parkedCount == 0) return;
  UnparkIn(m_span);
  // Something awake out there (a shell rolled ahead, a monster walked off behind) may reach
  // parked bodies, as it would have reached sleeping ones: they come back while it nears.
  // (Bodies placed in code and shapes built count too: see NearParked.)
  for (size_t i = 0; i < m_movingBodies.size() && m_parkedCount > 0; ++i) {
    const b2Body& body = *m_movingBodies[i]->m_body;
    if (!body.IsAwake() || (body.GetLinearVelocity() == b2Vec2_zero && body.GetAngularVelocity() == 0.f)) continue;
    NearParked(body);
  }
}

void PhysicsWorld::NearParked(const b2Body& body) {
  if (m_parkedCount == 0 || !body.IsEnabled()) return;
  NearParked(ExtentOf(body));
}

void PhysicsWorld::NearParked(const Box& box) {
  // Within the span by its reach, nothing parked is near: every parked body lies outside the
  // span once the step has brought back what the span reached.
  const Box reach = Grown(box, kMoverReach);
  if (reach.minX >= m_span.minX && reach.maxX <= m_span.maxX && reach.minY >= m_span.minY &&
      reach.maxY <= m_span.maxY)
    return;
  UnparkIn(reach);
}

void PhysicsWorld::UnparkIn(const Box& box) {
  const auto sorted = m_parked.begin() + static_cast<std::ptrdiff_t>(m_parkedSorted);
  const auto from = std::lower_bound(m_parked.begin(), sorted, box.minX - m_widestParked,
                                     [](const ParkedBody& p, float x) { return p.box.minX < x; });
  m_unparkScratch.clear();
  for (auto it = from; it != sorted && it->box.minX <= box.maxX; ++it)
    if (it->rb && Overlap(it->box, box)) m_unparkScratch.push_back(it->rb);
  for (Rigidbody2D* rb : m_unparkScratch) Unpark(*rb);
}

void PhysicsWorld::ForgetParked(Rigidbody2D& rb) {
  if (!rb.m_parked) return;
  m_parked[static_cast<size_t>(rb.m_parkSlot)].rb = nullptr;
  rb.m_parkSlot = -1;
  rb.m_parked = false;
  --m_parkedCount;
  m_contacts.ParkedChanged();
}

b2BodyDef PhysicsWorld::BodyDef(const Rigidbody2D& rb, b2Vec2 position, float angle) {
  b2BodyDef def;
  def.type = ToB2(rb.m_type);
  def.position = position;
  def.angle = angle;
  def.linearVelocity = ToB2(rb.m_pendingVelocity);
  def.angularVelocity = rb.m_pendingAngularVelocity * kDegToRad;
  def.gravityScale = rb.m_gravityScale;
  def.fixedRotation = rb.m_fixedRotation;
  def.linearDamping = rb.m_linearDamping;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  return def;
}

void PhysicsWorld::Unpark(Rigidbody2D& rb) {
  if (!rb.m_parked || m_world.IsLocked()) return;
  ForgetParked(rb);
  // Made again asleep, where it rested: its contacts are made before the next step and wait,
  // like a sleeping body's, for it to wake.
  b2BodyDef def = BodyDef(rb, ToB2(rb.m_parkedAt), rb.m_parkedAngle);
  def.awake = false;
  rb.m_body = m_world.CreateBody(&def);
  for (Collider2D* c : rb.m_parkOrder) BuildShape(*c, *rb.m_body);
  m_unparkedSinceStep = true;
  rb.m_backThisStep = true;
  TrackMoving(rb);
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

void PhysicsWorld::WakeAround(const Collider2D& c) {
  if (c.m_rigidbody) {
    WakeAround(*c.m_rigidbody->m_body);
    return;
  }
  // A shared body's contacts are those of every static collider on it: only this one's count.
  for (b2ContactEdge* e = BodyOf(c).GetContactList(); e; e = e->next)
    if (Involves(*e->contact, c)) e->other->SetAwake(true);
  WakeInBoxes(c.m_fixtures);
}

void PhysicsWorld::WakeInBoxes(const std::vector<b2Fixture*>& fixtures) {
  m_wakeScratch.clear();
  BodiesInBox collect(m_wakeScratch);
  for (b2Fixture* f : fixtures) m_world.QueryAABB(&collect, f->GetAABB(0));
  for (b2Body* b : m_wakeScratch) b->SetAwake(true);
}

int PhysicsWorld::StaticBodyWithRoom() {
  const auto hasRoom = [this](int i) {
    return m_staticBodies[static_cast<size_t>(i)].fixtures < kFixturesPerStaticBody;
  };
  if (m_openStaticBody >= 0 && hasRoom(m_openStaticBody)) return m_openStaticBody;
  // Only when the open one fills up: once per kFixturesPerStaticBody colliders at most.
  for (int i = 0; i < static_cast<int>(m_staticBodies.size()); ++i)
    if (hasRoom(i)) return m_openStaticBody = i;
  b2BodyDef def;
  def.type = b2_staticBody;  // at the origin, unrotated: its fixtures are placed in world space
  m_staticBodies.push_back({m_world.CreateBody(&def), 0});
  return m_openStaticBody = static_cast<int>(m_staticBodies.size()) - 1;
}

void PhysicsWorld::CountMovedProxies(const b2Body& body) {
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) ++m_proxiesSinceStep;
}

void PhysicsWorld::ShortenMoveBuffer() {
  if (m_proxiesSinceStep < kMoveBufferLimit) return;
  PairNow();
}

void PhysicsWorld::PairNow() {
  if (m_world.IsLocked()) return;
  m_proxiesSinceStep = 0;
  // Only the broad phase runs here, which makes contacts but neither updates them nor calls the
  // listener: they begin at the step as they would have. The filter lets every pair through
  // and the new contacts are filtered at the step, so a layer set in between still counts.
  b2Contact* const older = m_world.GetContactList();
  m_pairingEarly = true;
  const_cast<b2ContactManager&>(m_world.GetContactManager()).FindNewContacts();
  m_pairingEarly = false;
  for (b2Contact* k = m_world.GetContactList(); k && k != older; k = k->GetNext())
    (k->*ContactAccess::kFlagForFiltering)();
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
  if (rb.m_body) return;
  if (m_world.IsLocked()) {
    Log::Error("Rigidbody2D on '" + rb.gameObject().Name() + "': cannot make a body during the physics step");
    return;
  }
  const Transform& t = rb.transform();
  const b2BodyDef def = BodyDef(rb, ToB2(t.Position().xy()), t.Rotation() * kDegToRad);
  rb.m_body = m_world.CreateBody(&def);
  rb.m_syncedPosition = ToVec(def.position);
  rb.m_syncedAngle = def.angle;
  TrackMoving(rb);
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
  Unpark(rb);  // it leaves the world from where it rests; its held pairs end with its colliders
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
  TrackMoving(rb);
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
  Unpark(rb);
  m_contacts.SetRebuilding(true);  // Box2D drops the body's contacts; those that still touch come back
  rb.m_body->SetType(ToB2(rb.m_type));
  m_contacts.SetRebuilding(false);
  CountMovedProxies(*rb.m_body);
  TrackMoving(rb);
  FindPairsNextStep(*rb.m_body);
  WakeAround(*rb.m_body);
}

void PhysicsWorld::PlaceBody(Rigidbody2D& rb) {
  Unpark(rb);
  b2Body& body = *rb.m_body;
  const Transform& t = rb.transform();
  const b2Vec2 p = ToB2(t.Position().xy());
  const float angle = t.Rotation() * kDegToRad;
  if (body.GetPosition() != p || body.GetAngle() != angle) {
    WakeAround(body);
    body.SetTransform(p, angle);
    CountMovedProxies(body);
    WakeAround(body);
    NearParked(body);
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
    Unpark(*rb);
    body = rb->m_body;
    c.m_rigidbody = rb;
    rb->m_colliders.push_back(&c);
  } else {
    c.m_staticBody = StaticBodyWithRoom();
    body = m_staticBodies[static_cast<size_t>(c.m_staticBody)].body;
  }
  c.m_attached = true;
  BuildShape(c, *body);
  WakeAround(c);
  NearParked(c);
}

void PhysicsWorld::DetachCollider(Collider2D& c, bool rebuilding) {
  if (!c.m_attached) return;
  if (c.m_rigidbody) Unpark(*c.m_rigidbody);
  b2Body& body = BodyOf(c);
  WakeAround(c);
  ShortenMoveBuffer();
  b2MassData mass;
  body.GetMassData(&mass);
  m_contacts.SetRebuilding(rebuilding);
  DestroyShape(c, body);  // Box2D ends the touching contacts here
  m_contacts.SetRebuilding(false);
  // A dynamic body whose last collider went away keeps its mass, so it goes on falling and
  // spinning (Box2D would leave it massless, and a massless body ignores gravity).
  if (body.GetType() == b2_dynamicBody && body.GetMass() == 0.f && mass.mass > 0.f) body.SetMassData(&mass);
  c.m_staticBody = -1;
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
  if (c.m_rigidbody) Unpark(*c.m_rigidbody);
  b2Body& body = BodyOf(c);
  WakeAround(c);
  ShortenMoveBuffer();
  m_contacts.SetRebuilding(true);
  DestroyShape(c, body);
  m_contacts.SetRebuilding(false);
  BuildShape(c, body);
  WakeAround(c);
  NearParked(c);
}

void PhysicsWorld::NearParked(const Collider2D& c) {
  if (m_parkedCount == 0) return;
  if (c.m_rigidbody) {
    NearParked(*c.m_rigidbody->m_body);
    return;
  }
  for (const b2Fixture* f : c.m_fixtures) {
    const b2AABB& box = f->GetAABB(0);
    NearParked(Box{box.lowerBound.x, box.upperBound.x, box.lowerBound.y, box.upperBound.y});
  }
}

b2Body& PhysicsWorld::BodyOf(const Collider2D& c) const {
  return c.m_rigidbody ? *c.m_rigidbody->m_body : *m_staticBodies[static_cast<size_t>(c.m_staticBody)].body;
}

void PhysicsWorld::Placement(const Collider2D& c, Vec2& offset, float& rotation, Vec2& scale) {
  if (!c.m_rigidbody) {
    // What a body of its own at the object's world pose would carry, placed by that pose.
    const Transform& t = c.transform();
    scale = t.LossyScale().xy();
    rotation = t.Rotation();
    offset = t.Position().xy() + Rotate({c.m_offset.x * scale.x, c.m_offset.y * scale.y}, rotation);
    return;
  }
  const Transform* bodyTransform = &c.m_rigidbody->transform();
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
  Placement(c, c.m_builtOffset, c.m_builtRotation, c.m_builtScale);
  c.BuildFixtures(body, c.m_builtOffset, c.m_builtRotation, c.m_builtScale);
  const int made = static_cast<int>(c.m_fixtures.size());
  m_proxiesSinceStep += made;
  if (c.m_staticBody >= 0) m_staticBodies[static_cast<size_t>(c.m_staticBody)].fixtures += made;
}

void PhysicsWorld::DestroyShape(Collider2D& c, b2Body& body) {
  for (b2Fixture* f : c.m_fixtures) body.DestroyFixture(f);
  if (c.m_staticBody >= 0)
    m_staticBodies[static_cast<size_t>(c.m_staticBody)].fixtures -= static_cast<int>(c.m_fixtures.size());
  c.m_fixtures.clear();
}

void PhysicsWorld::PlaceCollider(Collider2D& c) {
  if (!c.m_attached) return;
  if (OwnerOf(c) != c.m_rigidbody) {  // re-parented under another body, or away from its own
    DetachCollider(c, true);
    AttachCollider(c);
    return;
  }
  Vec2 offset, scale;
  float rotation = 0;
  Placement(c, offset, rotation, scale);
  if (offset != c.m_builtOffset || rotation != c.m_builtRotation || scale != c.m_builtScale) RebuildCollider(c);
}

}  // namespace eng
