#pragma once
// Turns Box2D's per-fixture contact begin/end into per-collider events, queues them during the
// step and delivers them after it. A collider made of several fixtures (a concave polygon)
// touching another counts once. Box2D reports contact ends when fixtures or bodies are
// destroyed, which is how disabling and deactivation deliver their ends.
#include <vector>

#include "engine/core/Math.h"

class b2Contact;

namespace eng {

class Collider2D;
class GameObject;
class Rigidbody2D;

class ContactTracker final {
 public:
  ContactTracker() = default;
  ContactTracker(const ContactTracker&) = delete;
  ContactTracker& operator=(const ContactTracker&) = delete;

  /// While set, a pair whose last contact goes away is kept until the next step has run:
  /// fixtures being rebuilt in place should not end and begin again.
  void SetRebuilding(bool rebuilding) { m_rebuilding = rebuilding; }
  bool Rebuilding() const { return m_rebuilding; }
  /// While a body is being parked (taken out of the step at rest), a pair of its whose last
  /// contact goes away is held as it is, untold, until the body comes back.
  void SetParking(const Rigidbody2D* body) { m_parking = body; }
  /// A parked body came back or left the world: its held pairs are taken up again at the next
  /// sweep (or end, for colliders no longer in the world).
  void ParkedChanged() { m_heldDirty = true; }
  void SweepHeld();

  void Begin(b2Contact& contact);
  void End(b2Contact& contact);
  /// After a step: rebuilt pairs that no longer touch end now; so do pairs taken up from a
  /// parked body once it is awake again (a sleeping body's contacts are not updated, so they wait).
  void SettleRebuilt();
  /// Delivers the queued events; events raised meanwhile wait for the next delivery.
  void Deliver();
  /// Drops every pair and event that refers to the object's colliders (it is being freed).
  void Forget(const GameObject& object);

  /// Pairs touching now (tests and diagnostics).
  size_t PairCount() const { return m_pairs.size(); }
  /// Pairs held for parked bodies.
  size_t HeldCount() const { return m_held.size(); }
  size_t QueuedCount() const { return m_queue.size(); }

 private:
  struct Pair {
    Collider2D* a;
    Collider2D* b;
    int touching;  // fixture contacts between the two
    bool trigger;
    bool held = false;  // taken up from a parked body that has not woken since
  };
  struct Held {
    Pair pair;
    const Rigidbody2D* owner;  // the parked body
    const Collider2D* mine;    // the side on it
  };
  struct Event {
    Collider2D* a;  // null once dropped
    Collider2D* b;
    bool enter;
    bool trigger;
    Vec2 point;
    Vec2 normal;            // from a towards b
    Vec2 relativeVelocity;  // a's minus b's
  };
  Pair* Find(const Collider2D* a, const Collider2D* b);
  void QueueEnter(b2Contact& contact, Collider2D* a, Collider2D* b, bool trigger);
  void QueueExit(Collider2D* a, Collider2D* b, bool trigger);
  void Push(Event e);
  /// Tells self's object (and its body's object) about other; false if the event was dropped meanwhile.
  bool DeliverSide(size_t index, Collider2D& self, Collider2D& other, bool aSide);

  std::vector<Pair> m_pairs;
  std::vector<Event> m_queue;
  std::vector<Event> m_delivering;
  std::vector<Held> m_held;  // pairs of parked bodies
  bool m_rebuilding = false;
  const Rigidbody2D* m_parking = nullptr;
  bool m_heldDirty = false;
};

}  // namespace eng
