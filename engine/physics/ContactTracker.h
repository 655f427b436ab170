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

class ContactTracker final {
 public:
  ContactTracker() = default;
  ContactTracker(const ContactTracker&) = delete;
  ContactTracker& operator=(const ContactTracker&) = delete;

  /// While set, a pair whose last contact goes away is kept until the next step has run:
  /// fixtures being rebuilt in place should not end and begin again.
  void SetRebuilding(bool rebuilding) { m_rebuilding = rebuilding; }
  bool Rebuilding() const { return m_rebuilding; }

  void Begin(b2Contact& contact);
  void End(b2Contact& contact);
  /// After a step: rebuilt pairs that no longer touch end now.
  void SettleRebuilt();
  /// Delivers the queued events; events raised meanwhile wait for the next delivery.
  void Deliver();
  /// Drops every pair and event that refers to the object's colliders (it is being freed).
  void Forget(const GameObject& object);

  /// Pairs touching now (tests and diagnostics).
  size_t PairCount() const { return m_pairs.size(); }
  size_t QueuedCount() const { return m_queue.size(); }

 private:
  struct Pair {
    Collider2D* a;
    Collider2D* b;
    int touching;  // fixture contacts between the two
    bool trigger;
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
  bool m_rebuilding = false;
};

}  // namespace eng
