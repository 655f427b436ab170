/*
 * Counts fixture contacts per pair of colliders, so that the first one queues an enter event and
 * the loss of the last one an exit. Box2D's callbacks raise the count in Begin and lower it in
 * End; Push puts the two sides in a fixed order and queues the event, and Deliver later calls the
 * components. A pair can outlive its last contact in two ways: at a count of zero in m_pairs
 * during a rebuild, or in m_held while its body is parked. SettleRebuilt belongs after the step,
 * once new contacts have had their chance to begin.
 */
#include "engine/physics/ContactTracker.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {
Vec2 ToVec(b2Vec2 v) { return {v.x, v.y}; }

// Includes the part that comes from spin, so a rotating body gives different values at different
// points. Without a body, or with a parked one, the result is zero.
Vec2 VelocityOf(const Collider2D& c, Vec2 at) {
  const Rigidbody2D* rb = c.AttachedRigidbody();
  if (!rb || !rb->Body()) return {};
  return ToVec(rb->Body()->GetLinearVelocityFromWorldPoint({at.x, at.y}));
}

Vec2 VelocityOf(const Collider2D& c) {
  const Rigidbody2D* rb = c.AttachedRigidbody();
  return rb ? rb->Velocity() : Vec2{};
}

// A body out of the step, or asleep in it: Box2D leaves its contacts as they were.
bool Dormant(const Collider2D& c) {
  const Rigidbody2D* rb = c.AttachedRigidbody();
  return rb && (rb->Parked() || (rb->Body() && !rb->Body()->IsAwake()));
}
}  // namespace

// The fixtures may be reported in either order, so both orders match. The pointer goes stale once
// m_pairs grows or shrinks.
ContactTracker::Pair* ContactTracker::Find(const Collider2D* a, const Collider2D* b) {
  for (auto& p : m_pairs)
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
  return nullptr;
}

// Example: a two-piece polygon landing on a box takes the count to 1, then 2, and queues one
// enter; the exit waits until End has brought it back to 0.
void ContactTracker::Begin(b2Contact& contact) {
  Collider2D* a = PhysicsWorld::ColliderOf(*contact.GetFixtureA());
  Collider2D* b = PhysicsWorld::ColliderOf(*contact.GetFixtureB());
  if (!a || !b || a == b) return;
  const bool trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
  Pair* pair = Find(a, b);
  if (!pair) {
    m_pairs.push_back({a, b, 1, trigger});
    QueueEnter(contact, a, b, trigger);
    return;
  }
  if (pair->touching++ > 0) return;  // another piece of a collider already touching
  // Only a pair kept at zero gets here, after a rebuild or a return from parking. It touches
  // again, so SettleRebuilt no longer has to wait for it.
  pair->held = false;
  // A rebuilt pair touches again: nothing to tell, unless it changed between solid and trigger.
  if (pair->trigger != trigger) {
    // The exit carries the old flag, so it reaches the same kind of callback as its enter did.
    QueueExit(pair->a, pair->b, pair->trigger);
    pair->trigger = trigger;
    QueueEnter(contact, a, b, trigger);
  }
}

void ContactTracker::End(b2Contact& contact) {
  Collider2D* a = PhysicsWorld::ColliderOf(*contact.GetFixtureA());
  Collider2D* b = PhysicsWorld::ColliderOf(*contact.GetFixtureB());
  Pair* pair = Find(a, b);
  if (!pair || pair->touching == 0) return;
  // During a rebuild the pair stays at zero: a later Begin revives it, or SettleRebuilt ends it.
  if (--pair->touching > 0 || m_rebuilding) return;
  if (m_parking) {
    const Collider2D* mine = a->AttachedRigidbody() == m_parking ? a : b;
    m_held.push_back({*pair, m_parking, mine});
    *pair = m_pairs.back();
    m_pairs.pop_back();
    return;
  }
  QueueExit(pair->a, pair->b, pair->trigger);
  *pair = m_pairs.back();
  m_pairs.pop_back();
}

void ContactTracker::SettleRebuilt() {
  // Comes first so that pairs returning from parked bodies are judged in the same pass.
  SweepHeld();
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    if (m_pairs[i].touching > 0) continue;
    if (m_pairs[i].held && (Dormant(*m_pairs[i].a) || Dormant(*m_pairs[i].b))) continue;
    QueueExit(m_pairs[i].a, m_pairs[i].b, m_pairs[i].trigger);
    m_pairs[i] = m_pairs.back();
    m_pairs.pop_back();
    // The former last pair now sits in slot i and must be looked at too. At i = 0 the unsigned
    // wrap is undone by ++i.
    --i;
  }
}

void ContactTracker::SweepHeld() {
  if (!m_heldDirty) return;
  m_heldDirty = false;
  for (size_t i = 0; i < m_held.size(); ++i) {
    const Held& h = m_held[i];
    if (h.owner->Parked() && h.mine->m_attached) continue;
    if (h.mine->m_attached) {
      // Returns with a count of zero. It has to be back before its contacts begin, or Begin would
      // not find it and would queue a second enter.
      m_pairs.push_back(h.pair);
      m_pairs.back().held = true;
    } else {
      QueueExit(h.pair.a, h.pair.b, h.pair.trigger);
    }
    m_held[i] = m_held.back();
    m_held.pop_back();
    --i;
  }
}

void ContactTracker::QueueEnter(b2Contact& contact, Collider2D* a, Collider2D* b, bool trigger) {
  Event e{a, b, true, trigger, {}, {}, {}};
  if (!trigger && contact.GetManifold()->pointCount > 0) {
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    e.point = ToVec(world.points[0]);
    e.normal = ToVec(world.normal);  // Box2D's: from fixture A (our a) towards B
  }
  e.relativeVelocity = VelocityOf(*a, e.point) - VelocityOf(*b, e.point);
  Push(e);
}

void ContactTracker::QueueExit(Collider2D* a, Collider2D* b, bool trigger) {
  Push({a, b, false, trigger, {}, {}, VelocityOf(*a) - VelocityOf(*b)});
}

// Example: if a has serial 7 and b serial 3, they swap, and a normal of (0, 1) becomes (0, -1),
// still pointing from a to b.
void ContactTracker::Push(Event e) {
  // Box2D's fixture order follows its broad-phase tree; ours is creation order, which a reader can predict.
  if (e.b->m_serial < e.a->m_serial) {
    std::swap(e.a, e.b);
    e.normal = -e.normal;
    e.relativeVelocity = -e.relativeVelocity;
  }
  m_queue.push_back(e);
}

void ContactTracker::Forget(const GameObject& object) {
  const auto refers = [&object](const Collider2D* a, const Collider2D* b) {
    return (a && &a->gameObject() == &object) || (b && &b->gameObject() == &object);
  };
  std::erase_if(m_pairs, [&](const Pair& p) { return refers(p.a, p.b); });
  std::erase_if(m_held, [&](const Held& h) { return refers(h.pair.a, h.pair.b); });
  std::erase_if(m_queue, [&](const Event& e) { return refers(e.a, e.b); });
  for (auto& e : m_delivering)  // being walked: mark, do not move
    if (e.a && refers(e.a, e.b)) e.a = e.b = nullptr;
}

void ContactTracker::Deliver() {
  if (m_queue.empty()) return;
  // Callbacks that raise events append to m_queue, so the list being walked neither grows nor
  // moves.
  m_delivering.swap(m_queue);
  for (size_t i = 0; i < m_delivering.size(); ++i) {
    if (!m_delivering[i].a) continue;
    Collider2D& a = *m_delivering[i].a;
    Collider2D& b = *m_delivering[i].b;
    // The second side is told only if both colliders outlived the first side's callbacks;
    // otherwise a and b may dangle.
    if (DeliverSide(i, a, b, true)) DeliverSide(i, b, a, false);
  }
  m_delivering.clear();
}

bool ContactTracker::DeliverSide(size_t index, Collider2D& self, Collider2D& other, bool aSide) {
  GameObject* receivers[2] = {&self.gameObject(), nullptr};
  if (Rigidbody2D* rb = self.AttachedRigidbody(); rb && &rb->gameObject() != receivers[0])
    receivers[1] = &rb->gameObject();
  for (GameObject* receiver : receivers) {
    if (!receiver) continue;
    // The size is read again each round because a callback may add or remove components; activity
    // is checked again for the same reason.
    for (size_t k = 0; k < receiver->Components().size(); ++k) {
      if (!receiver->ActiveInHierarchy()) break;
      const Event e = m_delivering[index];
      Component& c = *receiver->Components()[k];
      if (e.trigger) {
        if (e.enter)
          c.OnTriggerEnter2D(other);
        else
          c.OnTriggerExit2D(other);
      } else {
        Collision2D collision;
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.rigidbody = other.AttachedRigidbody();
        collision.relativeVelocity = aSide ? e.relativeVelocity : -e.relativeVelocity;
        collision.point = e.point;
        collision.normal = aSide ? e.normal : -e.normal;
        if (e.enter)
          c.OnCollisionEnter2D(collision);
        else
          c.OnCollisionExit2D(collision);
      }
      if (!m_delivering[index].a) return false;  // a callback destroyed one of the two
    }
  }
  return true;
}

}  // namespace eng
