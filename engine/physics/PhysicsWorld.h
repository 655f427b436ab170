#pragma once
// The scene's Box2D world, as a scene system. One fixed step:
//   1. flush: bodies and shapes whose transforms changed in code are placed at once
//      (a plain SetTransform, no velocity change; queries flush first too)
//   2. b2World::Step(dt, 8, 3); contact begin/end are only queued meanwhile
//   3. write-back: bodies that moved (dynamic, or kinematic moved by velocity) set their
//      transforms' world pose (a local position under a parent), rotation unless fixed
//   4. rebuilt pairs that no longer touch end; then every queued event is delivered
// Nothing creates or destroys bodies while Box2D is inside Step.
//
// Costs that would grow with the level: colliders without a Rigidbody2D share static bodies
// (Box2D loops over every body several times a step), each holding a bounded number of
// fixtures (Box2D finds a fixture to destroy by walking its body's list); write-back walks
// only dynamic and kinematic bodies. Box2D remembers every proxy made or moved since the last
// step and scans that list for each proxy destroyed, so building a level and clearing it
// before a step would be quadratic: before destroying fixtures with many new proxies pending,
// their pairs are found at once (contacts are only made there, not updated, so nothing begins
// early; those contacts pass the layer filter again at the step, where they would have been made).
//
// Parking: Box2D walks every body and contact several times a step, asleep or not, so on a long
// or tall level the monsters resting far ahead, above or below cost most of the step. Once the
// game names the box where play happens (SetActiveSpan), a dynamic body that Box2D has put to
// sleep outside it is taken out of Box2D (its pose, mass and the order of its shapes kept), its
// touching pairs held without an end. It is made again, asleep and where it rested, when the
// box reaches it, when something awake outside the box comes near it, or when code changes it
// or its colliders. Its contacts are made before the next step and, as for any sleeping body,
// updated once it wakes, which is when the held pairs touch again (untold) or end. A body that
// came back is not parked again after that step, so a mover that reached it (by at most 2 units
// a step) meets it with the contact made as a sleeping body's would have been. Nothing a
// sleeping body would have done is lost: it does not move, and whatever could wake it is near
// enough to bring it back first. Those contacts start without the impulses a sleeping contact
// keeps, so the steps after it wakes may differ slightly from a never-parked one's (events of
// one step may also come in another order).
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsQuery.h"

namespace eng {

class PhysicsWorld final : public SceneSystem, private b2ContactListener, private b2ContactFilter {
 public:
  explicit PhysicsWorld(Vec2 gravity = {0.f, -9.81f});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The scene's world, made on first use.
  static PhysicsWorld& Of(Scene& scene);
  /// The collider a fixture belongs to.
  static Collider2D* ColliderOf(const b2Fixture& fixture) {
    // Box2D 2.4 has no const GetUserData.
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
  }

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  /// The collision matrix: whether colliders on these two layers make contacts (all do by default).
  /// Setting what is already set costs nothing; a change filters every fixture of the world
  /// again, so layer rules belong to the scene's set-up, not to each object made.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  /// A box in world units, edges included.
  struct Box {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
  };
  static bool Overlap(const Box& a, const Box& b) {
    return a.maxX >= b.minX && a.minX <= b.maxX && a.maxY >= b.minY && a.minY <= b.maxY;
  }
  /// The box where things happen (the view and a margin), and with two numbers only its span
  /// of x, at every height: bodies resting outside it are parked. Until it is set nothing is.
  /// It must hold everything that wakes what it meets (the game's activation zone), since a
  /// parked body meets nothing: the step brings back what the box reaches before it runs.
  void SetActiveSpan(float left, float right);
  void SetActiveSpan(float left, float right, float bottom, float top);
  /// Bodies parked now (tests and diagnostics).
  size_t ParkedCount() const { return m_parkedCount; }
  /// How near an awake body outside the span brings parked bodies back (Box2D moves a body at
  /// most this far in one step).
  static constexpr float kMoverReach = 2.f;

  /// Places bodies and shapes whose transforms changed in code since the last flush.
  void Flush();
  void FixedStep(float dt) override;
  void ObjectDestroyed(GameObject& object) override;

  b2World& Box2D() { return m_world; }
  /// Fixtures a shared static body takes before the next one is started.
  static constexpr int kFixturesPerStaticBody = 128;
  PhysicsQuery& Query() { return m_query; }
  const ContactTracker& Contacts() const { return m_contacts; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;

  struct ParkedBody {
    Box box;          // the body's shapes' extent
    Rigidbody2D* rb;  // null once it came back
  };

  struct StaticBody {
    b2Body* body;
    int fixtures;
  };

  // b2ContactListener / b2ContactFilter
  void BeginContact(b2Contact* contact) override { m_contacts.Begin(*contact); }
  void EndContact(b2Contact* contact) override { m_contacts.End(*contact); }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  // bodies
  void EnableBody(Rigidbody2D& rb);
  void DisableBody(Rigidbody2D& rb);
  void ChangeBodyType(Rigidbody2D& rb);
  void PlaceBody(Rigidbody2D& rb);
  /// Keeps the body in the write-back list exactly while it is dynamic or kinematic.
  void TrackMoving(Rigidbody2D& rb);
  void WriteBack();
  /// After a step: bodies asleep outside the span leave it (in x, or in y once that is set).
  void ParkResting();
  /// Before a step: parked bodies the span or an awake body outside it reached come back.
  void UnparkNear();
  void UnparkIn(const Box& box);
  /// A body placed or moving, or a shape built, outside the span brings back what it nears.
  void NearParked(const b2Body& body);
  void NearParked(const Collider2D& c);
  void NearParked(const Box& box);
  void Unpark(Rigidbody2D& rb);
  /// Drops the body from the parked list (it comes back, or it goes away).
  void ForgetParked(Rigidbody2D& rb);
  /// Sorts the bodies parked in the last step into the list.
  void MergeParked();
  /// A shared static body with room for another collider (made when all are full).
  int StaticBodyWithRoom();
  /// Finds the pairs of the proxies made since the last step when there are many, so that
  /// Box2D's scan of them for every destroyed proxy stays short. Call before destroying fixtures.
  void ShortenMoveBuffer();
  /// Finds the pairs of every proxy made or moved since the last step, now.
  void PairNow();
  void CountMovedProxies(const b2Body& body);

  // colliders
  /// The nearest enabled Rigidbody2D on an active object at or above the collider (its body may
  /// still be on its way, when its OnEnable comes later in the same activation).
  static Rigidbody2D* OwnerOf(const Collider2D& c);
  /// Enabled, on an active object under active ancestors (false for all of a subtree being deactivated).
  static bool IsLive(const Collider2D& c);
  void AttachCollider(Collider2D& c);
  /// rebuilding: the collider goes on colliding (on another body or with a new shape), so its
  /// contacts wait for the next step instead of ending.
  void DetachCollider(Collider2D& c, bool rebuilding);
  void RebuildCollider(Collider2D& c);
  /// A body's definition from its component, at `position` and `angle` (radians).
  static b2BodyDef BodyDef(const Rigidbody2D& rb, b2Vec2 position, float angle);
  void BuildShape(Collider2D& c, b2Body& body);
  void DestroyShape(Collider2D& c, b2Body& body);
  void PlaceCollider(Collider2D& c);
  b2Body& BodyOf(const Collider2D& c) const;
  /// The collider's placement in its body's frame: from local transforms only under a
  /// Rigidbody2D (so moving the body's object, however far, leaves it bit for bit the same),
  /// the world placement on a shared static body.
  static void Placement(const Collider2D& c, Vec2& offset, float& rotation, Vec2& scale);

  void MarkDirty(Rigidbody2D& rb);
  void MarkDirty(Collider2D& c);
  /// Sleeping bodies are not tested for new contacts: wake what touches or overlaps a body that changes.
  void WakeAround(b2Body& body);
  /// The same for one collider: its body's, or on a shared static body what touches or overlaps its shape.
  void WakeAround(const Collider2D& c);
  void WakeInBoxes(const std::vector<b2Fixture*>& fixtures);
  static void FindPairsNextStep(b2Body& body);

  b2World m_world;
  ContactTracker m_contacts;
  PhysicsQuery m_query;
  uint32_t m_layerMatrix[32];
  std::vector<StaticBody> m_staticBodies;
  int m_openStaticBody = -1;  // where the next static collider goes while it has room
  std::vector<Rigidbody2D*> m_movingBodies;
  int m_proxiesSinceStep = 0;   // made or moved since Box2D last found pairs (an upper bound)
  bool m_pairingEarly = false;  // ShortenMoveBuffer is finding pairs
  std::vector<Rigidbody2D*> m_dirtyBodies;
  std::vector<Collider2D*> m_dirtyColliders;
  std::vector<Collider2D*> m_scratch;
  std::vector<b2Body*> m_wakeScratch;
  bool m_hasSpan = false;
  bool m_unparkedSinceStep = false;  // their pairs are found before the step
  Box m_span;
  std::vector<ParkedBody> m_parked;  // by minX; entries of bodies that came back are null
  size_t m_parkedSorted = 0;         // the sorted head of m_parked; newly parked ones follow
  size_t m_parkedCount = 0;
  float m_widestParked = 0;
  std::vector<Rigidbody2D*> m_unparkScratch;
};

}  // namespace eng
