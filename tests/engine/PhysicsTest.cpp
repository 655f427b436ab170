// Bodies, write-back, transforms moved in code, and contact delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;

namespace {
using Lines = std::vector<std::string>;

// Writes every contact callback as "<receiver>: <kind> <other>".
struct ContactLog final : Component {
  // One vector is shared by the logs of several objects, so its order shows which receiver was
  // told first. It is borrowed and must live longer than this component.
  Lines* lines;
  // A copy of the latest collision enter, so a test can read normal, point and velocity after the
  // step. It stays empty until the first enter. The pointers inside it refer to live components
  // and are not kept alive by it.
  std::optional<Collision2D> lastEnter;
  std::function<void(Collider2D&)> onTriggerEnter;
  explicit ContactLog(Lines* l) : Component(kHookNone), lines(l) {}
  // Names are read at the moment of the callback, so both objects must still exist then. Lines can
  // only be told apart if the objects in a test have different names.
  void Say(const char* kind, const Collider2D& other) {
    lines->push_back(gameObject().Name() + ": " + kind + " " + other.gameObject().Name());
  }
  void OnTriggerEnter2D(Collider2D& o) override {
    // The line is written before the hook runs, because the hook may destroy the other object and
    // its name could then no longer be read.
    Say("trigger enter", o);
    if (onTriggerEnter) onTriggerEnter(o);
  }
  void OnTriggerExit2D(Collider2D& o) override { Say("trigger exit", o); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    // In a collision callback `collider` is the other side's collider, so the line names the other
    // object, as the trigger lines do.
    Say("collision enter", *c.collider);
    lastEnter = c;
  }
  void OnCollisionExit2D(const Collision2D& c) override { Say("collision exit", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Declared before the scene, and so destroyed after it: a log that is called while the scene is
  // torn down still has a vector to write to.
  Lines lines;  // outlives the scene
  Scene scene;

  // Position is in world space even with a parent, while the size is in local units that the
  // parent's scale still multiplies. Without a body type no Rigidbody2D is added and the collider
  // counts as static. The scene owns the object, and the reference is valid until it is destroyed.
  GameObject& Box(const std::string& name, Vec2 at, Vec2 size, std::optional<BodyType> body = {}, bool trigger = false,
                  Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetPosition({at.x, at.y, 0});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    if (body) o.AddComponent<Rigidbody2D>().SetBodyType(*body);
    return o;
  }
  // A dynamic body gravity does not pull: what zones that must report triggers carry.
  GameObject& Zone(const std::string& name, Vec2 at, Vec2 size) {
    GameObject& o = Box(name, at, size, BodyType::Dynamic, true);
    // Without this the zone would fall away from whatever it is meant to overlap. Box2D makes
    // contacts only where at least one body is dynamic, which is why the zone has such a body at
    // all.
    o.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    o.AddComponent<ContactLog>(&lines);
    return o;
  }
  void Steps(int n) {
    // Ticks of 0.02 s, so 50 steps are one simulated second and a body at speed 3 moves 0.06 per
    // step.
    for (int i = 0; i < n; ++i) scene.Tick(0.02f);
  }
  // Hands over the lines and leaves the vector empty, so the next check sees only what came after
  // this call.
  Lines Take() { return std::exchange(lines, {}); }
};

Vec2 Pos(GameObject& o) { return o.transform().Position().xy(); }
}  // namespace

TEST_F(PhysicsTest, BoxFallsLandsOnPolygonGroundAndStaysWhileWeightlessBodyFloats) {
  GameObject& ground = scene.CreateObject("ground");
  // Clockwise on purpose: the collider takes either winding.
  ground.AddComponent<PolygonCollider2D>().SetPoints({{-10, 0}, {10, 0}, {10, -2}, {-10, -2}});
  GameObject& box = Box("box", {0, 3}, {1, 1}, BodyType::Dynamic);
  GameObject& floater = Box("floater", {6, 3}, {1, 1}, BodyType::Dynamic);
  floater.GetComponent<Rigidbody2D>()->SetGravityScale(0);

  Steps(10);
  EXPECT_LT(Pos(box).y, 2.9f) << "the transform follows the falling body";
  Steps(90);
  // Box2D keeps polygons about 1.5 cm apart (their skins touch).
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.03f);
  EXPECT_NEAR(Pos(box).x, 0.f, 1e-4f);
  // Later rest is compared with this measured height and not with 0.5, so the gap between the
  // skins does not count as sinking.
  const float landed = Pos(box).y;
  Steps(50);
  EXPECT_NEAR(Pos(box).y, landed, 1e-3f) << "it rests and does not sink";
  EXPECT_NEAR(box.GetComponent<Rigidbody2D>()->Velocity().y, 0.f, 1e-2f);
  EXPECT_EQ(Pos(floater), (Vec2{6, 3}));
}

// The box starts with its bottom at 0.1, just above the ground, and is thrown upwards. With a
// working collider it would come to rest near y = 0.5, so a height below -1 can only be reached
// through the ground.
TEST_F(PhysicsTest, BodyWhoseColliderIsSwitchedOffFallsThroughTheGround) {
  GameObject& ground = scene.CreateObject("ground");
  ground.AddComponent<PolygonCollider2D>().SetPoints({{-10, 0}, {10, 0}, {10, -2}, {-10, -2}});
  GameObject& box = Box("box", {0, 0.6f}, {1, 1}, BodyType::Dynamic);
  auto& body = *box.GetComponent<Rigidbody2D>();
  body.SetVelocity({0, 4});
  box.GetComponent<BoxCollider2D>()->SetEnabled(false);
  Steps(60);
  EXPECT_LT(Pos(box).y, -1.f) << "gravity still pulls a body with no collider left";
  EXPECT_LT(body.Velocity().y, 0.f);
}

// Queries run straight after the transform is set, with no tick in between, so the physics shape
// has to follow the transform before the next step. The same points serve for a bare collider, the
// three body types and a moving parent.
TEST_F(PhysicsTest, MovingTransformInCodeMovesItsShapeAtOnce) {
  struct Case {
    const char* what;
    std::optional<BodyType> body;
    bool underParent;
  };
  const Case cases[] = {
      {"collider on its own static body", std::nullopt, false},
      {"dynamic body", BodyType::Dynamic, false},
      {"kinematic body", BodyType::Kinematic, false},
      {"static Rigidbody2D", BodyType::Static, false},
      {"collider under a parent that moves", std::nullopt, true},
      {"dynamic body under a parent that moves", BodyType::Dynamic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Physics2D queries take no scene argument. They have to answer for this new scene although
    // the fixture's own scene is alive too, and the first query below confirms that before
    // anything is moved.
    Scene local;
    GameObject& parent = local.CreateObject("parent");
    GameObject& o = local.CreateObject("o", c.underParent ? &parent.transform() : nullptr);
    // Long and thin so that a turn can be seen by points. At (5, 3) unrotated it covers x 3 to 7.
    // Turned by 90 degrees it covers y 1 to 5 and x 4.9 to 5.1, so (5, 4.5) comes inside and (6.5,
    // 3) falls outside.
    o.AddComponent<BoxCollider2D>().SetSize({4, 0.2f});
    if (c.body) {
      auto& rb = o.AddComponent<Rigidbody2D>();
      rb.SetBodyType(*c.body);
      rb.SetGravityScale(0);
    }
    Collider2D* collider = o.GetComponent<Collider2D>();
    ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), collider);

    // The parent starts at the origin and the child has no offset, so moving either one puts the
    // collider at the same world place and one set of expected values fits all cases.
    Transform& mover = c.underParent ? parent.transform() : o.transform();
    mover.SetPosition({5, 3, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), collider);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    mover.SetRotation(90);  // the long side now points up
    EXPECT_EQ(Physics2D::OverlapPoint({5, 4.5f}), collider);
    EXPECT_EQ(Physics2D::OverlapPoint({6.5f, 3}), nullptr);
    if (c.body) {
      EXPECT_EQ(o.GetComponent<Rigidbody2D>()->Velocity(), (Vec2{0, 0})) << "a teleport, not a push";
    }

    // Later steps write body poses back into transforms. A body that had kept its old pose would
    // drag the object back to the origin here.
    for (int i = 0; i < 5; ++i) local.Tick(0.02f);
    EXPECT_NEAR(o.transform().Position().x, 5.f, 1e-4f);
    EXPECT_NEAR(o.transform().Position().y, 3.f, 1e-4f);
    EXPECT_NEAR(o.transform().Rotation(), 90.f, 1e-3f);
  }
}

// World and local positions differ in both offset and scale here, so a write-back that mixed them
// up would show at once.
TEST_F(PhysicsTest, ChildBodyWritesBackAsLocalPositionUnderMovedScaledParent) {
  GameObject& parent = scene.CreateObject("parent");
  parent.transform().SetPosition({10, 5, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = Box("child", {12, 5}, {0.5f, 0.5f}, BodyType::Dynamic, false, &parent.transform());
  // World x 12 is 10 + 2 * 1, so the local x is 1. After the parent moves to 20 the same local
  // position gives 20 + 2 * 1 = 22, the point queried next.
  ASSERT_EQ(child.transform().LocalPosition(), (Vec3{1, 0, 0}));
  parent.transform().SetPosition({20, 5, 0});
  EXPECT_NE(Physics2D::OverlapPoint({22, 5}), nullptr) << "the body moved with its parent";
  // A local size of 0.5 times the parent's scale of 2 gives 1.
  EXPECT_EQ(child.GetComponent<BoxCollider2D>()->GetBounds().size, (Vec2{1, 1})) << "scaled by the parent";

  Steps(10);
  const Vec2 world = Pos(child);
  const b2Vec2 body = child.GetComponent<Rigidbody2D>()->Body()->GetPosition();
  // The transform stores a local position, so the body's value has passed through the inverse of
  // the parent's transform and back and must still agree to float accuracy.
  EXPECT_FLOAT_EQ(world.x, body.x);
  EXPECT_FLOAT_EQ(world.y, body.y);
  EXPECT_LT(world.y, 4.9f);
  const Vec3 local = child.transform().LocalPosition();
  EXPECT_NEAR(local.x, 1.f, 1e-5f);
  // Example: a world y of 4.8 is 0.2 below the parent and must be stored as -0.1, since one local
  // unit is two world units.
  EXPECT_NEAR(local.y, (world.y - 5.f) / 2.f, 1e-5f) << "local units are the parent's";
}

// Three ways of ending an overlap, each in a fresh scene. Events are gathered when the state
// changes but delivered by the next step, once to each side that is still active.
TEST_F(PhysicsTest, TriggerEnterAndExitReachBothObjectsAfterTheStep) {
  struct Case {
    const char* what;
    std::function<void(GameObject& zone, GameObject& item)> leave;
    Lines exits;
  };
  const Case cases[] = {
      {"item deactivated: only the active side hears the exit",
       [](GameObject&, GameObject& item) { item.SetActive(false); },
       {"zone: trigger exit item"}},
      {"item's collider disabled",
       [](GameObject&, GameObject& item) { item.GetComponent<Collider2D>()->SetEnabled(false); },
       {"zone: trigger exit item", "item: trigger exit zone"}},
      {"zone moved away in code",
       [](GameObject& zone, GameObject&) {
         zone.transform().SetPosition({50, 0, 0});
       },
       {"zone: trigger exit item", "item: trigger exit zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene local;
    lines.clear();
    GameObject& zone = local.CreateObject("zone");
    zone.AddComponent<BoxCollider2D>().SetTrigger(true);
    auto& rb = zone.AddComponent<Rigidbody2D>();
    // Only the zone has a Rigidbody2D; the item's trigger is static. The zone must therefore
    // supply the moving body Box2D needs for a contact, and without gravity so that it stays over
    // the item.
    rb.SetGravityScale(0);
    zone.AddComponent<ContactLog>(&lines);
    GameObject& item = local.CreateObject("item");
    item.transform().SetPosition({0.5f, 0, 0});
    item.AddComponent<BoxCollider2D>().SetTrigger(true);
    item.AddComponent<ContactLog>(&lines);

    EXPECT_TRUE(lines.empty()) << "nothing before a step";
    local.Tick(0.02f);
    EXPECT_EQ(Take(), (Lines{"zone: trigger enter item", "item: trigger enter zone"}));
    // These are 0.8 s of simulation. With the zone's body asleep by then, the changes below must
    // still produce their exits.
    for (int i = 0; i < 40; ++i) local.Tick(0.02f);  // long past the time a body falls asleep
    EXPECT_TRUE(lines.empty()) << "staying inside is not news";

    c.leave(zone, item);
    EXPECT_TRUE(lines.empty()) << "the exit waits for the step";
    local.Tick(0.02f);
    EXPECT_EQ(Take(), c.exits);
    // A second step checks that the exit was taken out of the queue and is not delivered again.
    local.Tick(0.02f);
    EXPECT_TRUE(lines.empty());
  }
}

// Follows one pair of colliders through collision enter, a change to trigger contact and the final
// exit. Contacts of the single pieces have to be merged, so that each side hears one event per
// pair of colliders.
TEST_F(PhysicsTest, CollisionEnterCarriesNormalVelocityAndBodyOnceForManyPieces) {
  GameObject& ground = scene.CreateObject("ground");
  // A notch in the top splits the ground into several convex pieces; the box lands across it.
  auto& poly = ground.AddComponent<PolygonCollider2D>();
  // The notch runs from x = 1 to 2 and the box covers x -0.5 to 3.5, so it lands on the top at
  // both sides of the notch and touches more than one piece. Reporting by piece would give
  // repeated enter lines.
  poly.SetPoints({{-5, -1}, {5, -1}, {5, 0}, {2, 0}, {2, -0.5f}, {1, -0.5f}, {1, 0}, {-5, 0}});
  ASSERT_GT(poly.PieceCount(), 1);
  auto& groundLog = ground.AddComponent<ContactLog>(&lines);
  GameObject& box = Box("box", {1.5f, 1.5f}, {4, 1}, BodyType::Dynamic);
  auto& boxLog = box.AddComponent<ContactLog>(&lines);

  Steps(60);
  // The ground's collider was created first, so its side is told first. The order is part of what
  // is checked, so creating the box earlier would change the expected list.
  EXPECT_EQ(Take(), (Lines{"ground: collision enter box", "box: collision enter ground"})) << "older collider first";
  ASSERT_TRUE(boxLog.lastEnter && groundLog.lastEnter);
  const Collision2D& b = *boxLog.lastEnter;
  // Each side gets its own view of the collision: `collider` is the other object's,
  // `otherCollider` is the receiver's own.
  EXPECT_EQ(b.collider, &poly);
  EXPECT_EQ(b.otherCollider, box.GetComponent<Collider2D>());
  // The ground has no Rigidbody2D, so the box sees none on the other side although Box2D itself
  // keeps the ground on a body.
  EXPECT_EQ(b.rigidbody, nullptr);
  EXPECT_NEAR(b.normal.x, 0.f, 1e-4f);
  EXPECT_NEAR(b.normal.y, -1.f, 1e-4f) << "from the box towards the ground";
  // The velocity has to be the one from before the impact. Read after the contact was solved, it
  // would be close to zero.
  EXPECT_LT(b.relativeVelocity.y, -3.f) << "the box was falling onto it";
  EXPECT_NEAR(b.point.y, 0.f, 0.05f);
  const Collision2D& g = *groundLog.lastEnter;
  EXPECT_EQ(g.rigidbody, box.GetComponent<Rigidbody2D>());
  EXPECT_NEAR(g.normal.y, 1.f, 1e-4f);
  // The two views mirror each other: normal and relative velocity change sign with the side they
  // are told to.
  EXPECT_FLOAT_EQ(g.relativeVelocity.y, -b.relativeVelocity.y);

  // Turning a touching solid into a trigger ends the collision and begins a trigger contact.
  box.GetComponent<Collider2D>()->SetTrigger(true);
  Steps(1);
  // The exits of the old kind come before the enters of the new kind, so a receiver does not hold
  // both contacts at once.
  EXPECT_EQ(Take(), (Lines{"ground: collision exit box", "box: collision exit ground", "ground: trigger enter box",
                           "box: trigger enter ground"}));

  box.SetActive(false);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"ground: trigger exit box"}));
}

// Changes that may rebuild a shape or its body must not leak out as an exit followed by an enter
// while the overlap goes on. The zone's right edge starts at 0.5 and the item's left edge lies at
// 0.3, so they overlap by 0.2.
TEST_F(PhysicsTest, ReshapingWhileTouchingIsNoExitButShrinkingAwayIs) {
  GameObject& zone = Zone("zone", {0, 0}, {1, 1});
  Zone("item", {0.8f, 0}, {1, 1});  // dynamic too, so the zone may turn kinematic
  Steps(1);
  ASSERT_EQ(Take(), (Lines{"zone: trigger enter item", "item: trigger enter zone"}));

  auto* box = zone.GetComponent<BoxCollider2D>();
  auto* rb = zone.GetComponent<Rigidbody2D>();
  // The changes add up, as none is undone. The zone's right edge goes from 0.5 to 0.75, then 0.85
  // with the offset, then 1.2 * 0.85 = 1.02 with the scale, so it stays beyond the item's left
  // edge at 0.3.
  const std::pair<const char*, std::function<void()>> reshapes[] = {
      {"bigger",
       [&] {
         box->SetSize({1.5f, 1.5f});
       }},
      {"shifted",
       [&] {
         box->SetOffset({0.1f, 0});
       }},
      {"scaled",
       [&] {
         zone.transform().SetLocalScale({1.2f, 1.2f, 1});
       }},
      {"kinematic", [&] { rb->SetBodyType(BodyType::Kinematic); }},
      {"dynamic again", [&] { rb->SetBodyType(BodyType::Dynamic); }},
  };
  for (const auto& [what, reshape] : reshapes) {
    SCOPED_TRACE(what);
    reshape();
    Steps(1);
    EXPECT_TRUE(Take().empty());
  }
  // The earlier scale of 1.2 still applies: the centre moves to -6 and the right edge to -5.1,
  // clear of the item. This shows that the silence above did not come from a lost contact.
  box->SetOffset({-5, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone: trigger exit item", "item: trigger exit zone"}));
}

// Contacts and queued events refer to colliders that can be freed before delivery. The test frees
// an object once between steps and once in the middle of a delivery.
TEST_F(PhysicsTest, DestroyedObjectsTakeTheirContactsAlong) {
  GameObject& zone = Zone("zone", {0, 0}, {1, 1});
  GameObject* item = &Box("item", {0.5f, 0}, {1, 1}, std::nullopt, true);
  item->AddComponent<ContactLog>(&lines);
  Steps(1);
  ASSERT_EQ(Take().size(), 2u);

  item->SetActive(false);  // queues an exit that now refers to an object about to be freed
  // The order matters: deactivating first leaves an exit waiting, and destroying then removes one
  // of its two parties. Even the surviving zone is told nothing.
  scene.Destroy(*item);
  Steps(2);
  EXPECT_TRUE(Take().empty());

  // A callback that frees the other object while the enter is being delivered to both.
  item = &Box("item2", {0.5f, 0}, {1, 1}, std::nullopt, true);
  item->AddComponent<ContactLog>(&lines);
  zone.GetComponent<ContactLog>()->onTriggerEnter = [this](Collider2D& other) {
    // DestroyImmediate frees the object inside the callback, before the same event has been passed
    // to its second receiver. Delivery must notice this and skip item2, so its own enter line is
    // missing below.
    scene.DestroyImmediate(other.gameObject());
  };
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone: trigger enter item2"}));
  EXPECT_EQ(scene.Find("item2"), nullptr);
  Steps(2);
  EXPECT_TRUE(Take().empty());
  // No record of either pair may stay behind, as it would hold pointers to freed colliders.
  EXPECT_EQ(PhysicsWorld::Of(scene).Contacts().PairCount(), 0u);
}

// Adding, disabling and enabling a Rigidbody2D moves an existing collider between that body and a
// static one. AttachedRigidbody has to show the change at once, before any step.
TEST_F(PhysicsTest, CollidersFollowTheNearestEnabledBody) {
  GameObject& o = Box("o", {0, 5}, {1, 1});
  Collider2D* collider = o.GetComponent<Collider2D>();
  Steps(5);
  EXPECT_EQ(Pos(o).y, 5.f) << "a collider alone sits on a static body";

  auto& rb = o.AddComponent<Rigidbody2D>();
  EXPECT_EQ(collider->AttachedRigidbody(), &rb);
  Steps(5);
  EXPECT_LT(Pos(o).y, 5.f);

  rb.SetEnabled(false);
  EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
  const float y = Pos(o).y;
  Steps(5);
  // Exact equality: the object stays where the disabled body left it, and no rounding creeps in on
  // the way to the static body.
  EXPECT_EQ(Pos(o).y, y);
  EXPECT_EQ(Physics2D::OverlapPoint({0, y}), collider) << "still in the world, on a static body";

  rb.SetEnabled(true);
  // Read before the next step, so this speed can only come from before the body was disabled and
  // not from new gravity.
  EXPECT_LT(rb.Velocity().y, 0.f) << "the velocity it had is kept";
  Steps(5);
  EXPECT_LT(Pos(o).y, y);
}

// The Box2D body exists only while the object is active, so velocity and gravity scale have to be
// kept in the component and handed to each new body.
TEST_F(PhysicsTest, VelocityAndSettingsOutliveTheBody) {
  GameObject& o = scene.CreateObject("o");
  // Deactivated before the components are added, so the settings below are made while there is no
  // body to receive them.
  o.SetActive(false);
  o.AddComponent<BoxCollider2D>();
  auto& rb = o.AddComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({3, 0});
  EXPECT_EQ(rb.Body(), nullptr);
  o.SetActive(true);
  Steps(10);
  // Speed 3 for 10 steps of 0.02 s gives 0.6. The second run after switching off and on adds
  // another 0.6, which makes the 1.2 checked below.
  EXPECT_NEAR(Pos(o).x, 0.6f, 1e-4f);
  o.SetActive(false);
  EXPECT_EQ(rb.Velocity(), (Vec2{3, 0}));
  o.SetActive(true);
  Steps(10);
  EXPECT_NEAR(Pos(o).x, 1.2f, 1e-4f);
  // The height is exactly unchanged, so the zero gravity scale reached both bodies.
  EXPECT_EQ(Pos(o).y, 0.f);
}

TEST_F(PhysicsTest, FixedRotationLocksTheAngle) {
  // The free case is the control: it shows that this torque does turn the box, so the zero angle
  // in the fixed case comes from the lock.
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "free");
    Scene local;
    GameObject& o = local.CreateObject("o");
    o.AddComponent<BoxCollider2D>();
    auto& rb = o.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetFixedRotation(fixed);
    rb.AddTorque(50);
    for (int i = 0; i < 5; ++i) local.Tick(0.02f);
    if (fixed) {
      EXPECT_EQ(o.transform().Rotation(), 0.f);
    } else {
      EXPECT_GT(o.transform().Rotation(), 1.f);
    }
  }
}

// The overlap exists from the start and nothing moves, so the matrix and the layers alone decide
// whether a contact is reported.
TEST_F(PhysicsTest, LayerMatrixCanKeepLayersApart) {
  GameObject& zone = Zone("zone", {0, 0}, {1, 1});
  GameObject& item = Box("item", {0.5f, 0}, {1, 1}, std::nullopt, true);
  // Layers are set after the colliders exist, so shapes that are already in the world have to take
  // on the new layer.
  item.SetLayer(8);
  zone.SetLayer(15);
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  world.SetLayerCollision(15, 8, false);
  // Set as (15, 8) and read as (8, 15): the matrix is symmetric, and the order of the two layers
  // does not matter.
  EXPECT_FALSE(world.LayersCollide(8, 15));
  Steps(2);
  EXPECT_TRUE(Take().empty());
  world.SetLayerCollision(8, 15, true);
  // Allowing the pair must reach shapes that already overlap, without either of them moving. The
  // item has no log, so only the zone writes a line.
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone: trigger enter item"}));
  // The capture is opened just before the call with the out-of-range layer, so that only this
  // call's message is counted.
  LogCapture capture;
  world.SetLayerCollision(32, 0, false);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

// Colliders without a Rigidbody2D share a few static bodies, with world-space shapes.
TEST_F(PhysicsTest, ThousandStaticCollidersShareFewBodiesAndBehaveAsBefore) {
  PhysicsWorld& world = PhysicsWorld::Of(scene);
  std::vector<GameObject*> tiles;
  // Tile i covers x from i - 0.5 to i + 0.5, so the tiles form one unbroken row with its top at y
  // = 0.5.
  for (int i = 0; i < 1000; ++i) tiles.push_back(&Box("tile" + std::to_string(i), {i * 1.f, 0}, {1, 1}));
  const int bodies = world.Box2D().GetBodyCount();
  // Integer division rounds down, and the added one leaves room for a last body that is only
  // partly filled. One body per tile would give about 1000.
  EXPECT_LE(bodies, 1000 / PhysicsWorld::kFixturesPerStaticBody + 1);
  // Centred on the seam between tile700 and tile701 and 0.5 wide, so it lands on both and should
  // report two separate enters.
  GameObject& box = Box("box", {700.5f, 3}, {0.5f, 0.5f}, BodyType::Dynamic);
  box.AddComponent<ContactLog>(&lines);
  // The sleeper gets a list of its own, so its events do not mix with those of the falling box.
  Lines sleeperLines;
  GameObject& sleeper = Box("sleeper", {100, 3}, {0.5f, 0.5f}, BodyType::Dynamic);  // one tile: across a seam it rocks
  sleeper.AddComponent<ContactLog>(&sleeperLines);
  EXPECT_EQ(world.Box2D().GetBodyCount(), bodies + 2);

  Steps(100);
  // The tile's top at 0.5 plus the box's half height of 0.25.
  EXPECT_NEAR(Pos(box).y, 0.75f, 0.03f) << "lands on the shared bodies";
  ASSERT_FALSE(sleeper.GetComponent<Rigidbody2D>()->Body()->IsAwake());
  sleeperLines.clear();
  // Centred at y = 1.2 the tile reaches down to 0.7, while the sleeper's top is near 1.0, so they
  // overlap by about 0.3. A sleeping body would not notice a static shape arriving unless it is
  // woken.
  tiles[150]->transform().SetPosition({100, 1.2f, 0});
  Steps(1);
  EXPECT_EQ(sleeperLines, (Lines{"sleeper: collision enter tile150"})) << "a shape moved onto a sleeping body wakes it";
  // The order in which the two tiles report is not fixed, so the lines are sorted before they are
  // compared. Each call also empties the list.
  const auto sorted = [this] {
    Lines l = Take();
    std::sort(l.begin(), l.end());
    return l;
  };
  EXPECT_EQ(sorted(), (Lines{"box: collision enter tile700", "box: collision enter tile701"}));
  EXPECT_EQ(Physics2D::OverlapPoint({300.2f, 0.3f}), tiles[300]->GetComponent<Collider2D>());
  // The ray comes down on the edge shared by tile420 and tile421, and tile420 is the one expected.
  // From y = 5 to the top at 0.5 are 4.5 units, less the skin.
  RaycastHit2D hit = Physics2D::Raycast({420.5f, 5}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, tiles[420]->GetComponent<Collider2D>());
  EXPECT_NEAR(hit.distance, 4.5f - 0.01f, 1e-4f) << "down to the top and its skin";

  // Moving one rebuilds only its shape, where it now is; the body on it is woken and follows.
  GameObject& under = *tiles[700];
  under.transform().SetPosition({700, 5, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({700, 5}), under.GetComponent<Collider2D>());
  // This point lay inside tile700 and is outside tile701, which starts at 700.5, so a hit would
  // mean that the old shape was left behind.
  EXPECT_EQ(Physics2D::OverlapPoint({700.2f, 0}), nullptr);
  EXPECT_EQ(under.GetComponent<BoxCollider2D>()->GetBounds().center, (Vec2{700, 5}));
  EXPECT_EQ(Physics2D::OverlapPoint({699.2f, 0}), tiles[699]->GetComponent<Collider2D>()) << "neighbours stay";
  // With tile700 moved and tile701 off, the gap runs from 699.5 to 701.5, wide enough for the box
  // to fall through.
  tiles[701]->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({701, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({702, 0}), tiles[702]->GetComponent<Collider2D>());
  Steps(1);
  EXPECT_EQ(sorted(), (Lines{"box: collision exit tile700", "box: collision exit tile701"}));
  Steps(60);
  EXPECT_LT(Pos(box).y, -5.f) << "nothing left under it";

  for (GameObject* tile : tiles) tile->SetActive(false);
  sleeper.SetActive(false);
  // The query covers x -100 to 1100 and y -10 to 10, the whole row. The falling box must be the
  // only thing found, so no tile's shape is still there.
  EXPECT_EQ(Physics2D::OverlapBox({500, 0}, {1200, 20}, 0), box.GetComponent<Collider2D>());
  // Only the falling box adds a body to the shared ones: the sleeper's went with its deactivation,
  // while those of the tiles stay although they are empty.
  EXPECT_EQ(world.Box2D().GetBodyCount(), bodies + 1) << "emptied bodies are kept for the next level";
}

TEST_F(PhysicsTest, StaticShapesInWorldSpaceMatchABodyOfTheirOwn) {
  // The same rotated, scaled, offset shapes under a rotated, scaled parent, once sharing the
  // static bodies and once on a static Rigidbody2D at the object: every ray must agree.
  const auto build = [](Scene& s, bool ownBody) {
    GameObject& parent = s.CreateObject("parent");
    parent.transform().SetPosition({3, 2, 0});
    parent.transform().SetRotation(30);
    // An unequal scale above a turned child makes the order of scaling, turning and offsetting
    // matter, so a shape computed with a different order would not match.
    parent.transform().SetLocalScale({2, 1, 1});
    std::vector<Collider2D*> out;
    for (int kind = 0; kind < 3; ++kind) {
      GameObject& o = s.CreateObject("o", &parent.transform());
      // Along the parent's x axis 10 local units are 20 world units, while a ray below reaches
      // only 6 units past a shape's centre.
      o.transform().SetLocalPosition({kind * 10.f, 0.5f, 0});  // far apart: each ray sees one shape
      o.transform().SetLocalRotation(15);
      o.transform().SetLocalScale({1.5f, 0.5f, 1});
      Collider2D* c = nullptr;
      if (kind == 0) c = &o.AddComponent<BoxCollider2D>();
      if (kind == 1) {
        auto& poly = o.AddComponent<PolygonCollider2D>();
        // The corner at (0, 0) is pulled inwards, so this outline is concave and the splitting
        // into pieces is compared as well.
        poly.SetPoints({{-1, -1}, {1, -1}, {1, 1}, {0, 0}, {-1, 1}});
        c = &poly;
      }
      if (kind == 2) c = &o.AddComponent<CircleCollider2D>();
      c->SetOffset({0.3f, -0.2f});
      if (ownBody) o.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Static);
      out.push_back(c);
    }
    return out;
  };
  Scene shared, own;
  const std::vector<Collider2D*> a = build(shared, false), b = build(own, true);
  // Makes sure the first scene really uses the shared bodies; otherwise the comparison would be
  // between two equal setups.
  ASSERT_EQ(a[0]->AttachedRigidbody(), nullptr);
  for (size_t k = 0; k < a.size(); ++k) {
    const Bounds bounds = a[k]->GetBounds();
    for (int i = 0; i < 16; ++i) {
      // Sixteen directions 22.5 degrees apart make a full circle. The extra 0.1 radian keeps the
      // rays off the exact axes.
      const float angle = i * 22.5f * kDegToRad + 0.1f;
      const Vec2 dir{std::cos(angle), std::sin(angle)};
      // The ray starts 6 units before the centre of the bounds and is 12 long, so it passes
      // through the centre and ends 6 units beyond it.
      const Vec2 from = bounds.center - dir * 6.f;
      // Both scenes are alive and a raycast looks in the current one, so the scene has to be
      // switched before each of the two casts.
      shared.MakeCurrent();
      const RaycastHit2D ha = Physics2D::Raycast(from, dir, 12);
      own.MakeCurrent();
      const RaycastHit2D hb = Physics2D::Raycast(from, dir, 12);
      ASSERT_TRUE(ha && hb) << k << " ray " << i;
      EXPECT_EQ(ha.collider, a[k]);
      EXPECT_EQ(hb.collider, b[k]);
      EXPECT_NEAR(ha.distance, hb.distance, 1e-4f) << k << " ray " << i;
    }
  }
}

TEST_F(PhysicsTest, PairsFoundEarlyForAClearStillBeginAtTheStepWithTheLayersOfThen) {
  // Destroying a fixture with many new proxies pending finds their pairs first; contacts made
  // there must begin only at the step and pass the layer filter as it is then.
  struct Case {
    const char* what;
    bool collideAtFirst;
    Lines want;
  };
  const Case cases[] = {
      {"layers kept apart after the early pairs", true, {}},
      {"layers let together after the early pairs", false, {"zone: trigger enter item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene local;
    lines.clear();
    PhysicsWorld& world = PhysicsWorld::Of(local);
    GameObject& zone = local.CreateObject("zone");
    zone.SetLayer(15);
    zone.AddComponent<BoxCollider2D>().SetTrigger(true);
    zone.AddComponent<Rigidbody2D>().SetGravityScale(0);
    zone.AddComponent<ContactLog>(&lines);
    GameObject& item = local.CreateObject("item");
    // Layer 8 is the one kept apart from the zone's layer 15, and layer 0 is not. The item starts
    // on one of them and changes to the other after the pairs are found.
    item.SetLayer(c.collideAtFirst ? 0 : 8);
    item.AddComponent<BoxCollider2D>().SetTrigger(true);
    world.SetLayerCollision(15, 8, false);
    std::vector<GameObject*> filler;
    // These static boxes lie from x = 10 on, away from zone and item. They serve only to fill the
    // list of new proxies.
    for (int i = 0; i < 200; ++i) {
      GameObject& o = local.CreateObject("filler");
      o.transform().SetPosition({10.f + i, 0, 0});
      o.AddComponent<BoxCollider2D>();
      filler.push_back(&o);
    }
    // Shows that no pair has been looked for yet, so a contact counted after the next line was
    // made by the deactivations.
    ASSERT_EQ(world.Box2D().GetContactCount(), 0);
    for (GameObject* o : filler) o->SetActive(false);
    // This holds in both cases, even where the layers are apart at this moment: the contact is
    // made anyway, and the filter decides at the step.
    EXPECT_GT(world.Box2D().GetContactCount(), 0) << "the pairs were found before the step";
    item.SetLayer(c.collideAtFirst ? 8 : 0);
    EXPECT_TRUE(lines.empty());
    local.Tick(0.02f);
    EXPECT_EQ(Take(), c.want);
    local.Tick(0.02f);
    EXPECT_TRUE(lines.empty());
  }
}

// Checks which bodies have their pose copied to the transform while bodies enter, leave and change
// type. Boxes 0 and 2 are dynamic, 1 is static and 3 is kinematic.
TEST_F(PhysicsTest, WriteBackFollowsBodiesThroughTypeChangesAndRemovals) {
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 4; ++i) {
    GameObject& o = Box("b" + std::to_string(i), {i * 3.f, 10}, {1, 1});
    o.SetActive(false);
    o.AddComponent<Rigidbody2D>().SetBodyType(i == 1   ? BodyType::Static
                                              : i == 3 ? BodyType::Kinematic
                                                       : BodyType::Dynamic);
    o.SetActive(true);  // each body is made with its type
    boxes.push_back(&o);
  }
  boxes[3]->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  boxes[0]->GetComponent<Rigidbody2D>()->SetEnabled(false);  // leaves the list from its front
  Steps(10);
  EXPECT_EQ(Pos(*boxes[0]), (Vec2{0, 10}));
  EXPECT_EQ(Pos(*boxes[1]), (Vec2{3, 10}));
  EXPECT_LT(Pos(*boxes[2]).y, 9.9f);
  // Starting at 9, speed 1 for 0.2 s gives 9.2. Gravity does not act on a kinematic body, but its
  // own velocity must still be written back.
  EXPECT_NEAR(Pos(*boxes[3]).x, 9.2f, 1e-4f);
  // A body made static now has to join those written back, one returns and one leaves. After ten
  // more steps each remaining box must show its own motion, with box 3 at 9.4.
  boxes[1]->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Dynamic);
  boxes[0]->GetComponent<Rigidbody2D>()->SetEnabled(true);
  boxes[2]->SetActive(false);
  Steps(10);
  EXPECT_LT(Pos(*boxes[0]).y, 9.9f);
  EXPECT_LT(Pos(*boxes[1]).y, 9.9f);
  EXPECT_NEAR(Pos(*boxes[3]).x, 9.4f, 1e-4f);
}

TEST_F(PhysicsTest, BodiesRestingOutsideTheActiveSpanLeaveTheStepAndComeBackAsTheyWere) {
  GameObject& ground = scene.CreateObject("ground");
  ground.AddComponent<PolygonCollider2D>().SetPoints({{-10, 0}, {120, 0}, {120, -2}, {-10, -2}});
  ground.AddComponent<ContactLog>(&lines);
  auto resting = [&](const std::string& name, float x) -> GameObject& {
    GameObject& o = Box(name, {x, 0.6f}, {1, 1}, BodyType::Dynamic);
    o.AddComponent<ContactLog>(&lines);
    return o;
  };
  GameObject& near = resting("near", 0);
  GameObject& pushed = resting("pushed", 40);
  GameObject& lifted = resting("lifted", 80);
  GameObject& pooled = resting("pooled", 100);
  auto& world = PhysicsWorld::Of(scene);
  // Only `near` at x = 0 lies inside this span; those at 40, 80 and 100 are outside and may be
  // parked once they sleep.
  world.SetActiveSpan(-5, 5);
  Steps(60);  // they land, and Box2D puts them to sleep
  auto* const lift = lifted.GetComponent<Rigidbody2D>();
  EXPECT_FALSE(near.GetComponent<Rigidbody2D>()->Parked());
  EXPECT_EQ(lift->Body(), nullptr);  // out of Box2D altogether
  // Read while there is no Box2D body, so the component must have kept the value. It is compared
  // again after the body is back.
  const float mass = lift->Mass();
  EXPECT_GT(mass, 0.f);
  EXPECT_TRUE(lift->Parked());
  EXPECT_EQ(world.ParkedCount(), 3u);
  // One held pair for each parked body, its contact with the ground. Holding it is what keeps the
  // removal of the body from being reported as an exit.
  EXPECT_EQ(world.Contacts().HeldCount(), 3u);
  for (const std::string& line : Take()) EXPECT_EQ(line.find("exit"), std::string::npos) << line;

  // Something thrown along the ground outside the span still meets what rests there.
  GameObject& thrown = Box("thrown", {30, 0.55f}, {1, 1}, BodyType::Dynamic);
  thrown.GetComponent<Rigidbody2D>()->SetVelocity({8, 0});
  // The thrown box starts with its front at 30.5 and the parked one begins at 39.5. A hit that
  // moves the latter shows that it was put back into Box2D in time.
  const float restX = Pos(pushed).x;
  Steps(100);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "pushed: collision enter thrown"), lines.end());
  EXPECT_GT(Pos(pushed).x, restX + 0.1f);
  EXPECT_LT(Pos(thrown).x, Pos(pushed).x);
  Take();

  // The span reaching a parked body brings it back asleep and where it was; once it moves, its
  // pair with the ground ends once, with no second enter.
  const Vec2 at = Pos(lifted);
  // Reaches the body at x = 80 and leaves the one at 0 outside, so this single call brings one
  // body back and lets another be parked.
  world.SetActiveSpan(75, 85);
  Steps(1);
  EXPECT_FALSE(lift->Parked());
  ASSERT_NE(lift->Body(), nullptr);
  EXPECT_FALSE(lift->Body()->IsAwake());
  // Exact equality, as a body that returns asleep must not be nudged by the return.
  EXPECT_EQ(Pos(lifted), at);
  EXPECT_EQ(lift->Body()->GetPosition().x, at.x);
  EXPECT_EQ(lift->Mass(), mass);
  // An upward speed wakes the body and lifts it off the ground. An enter line in the result would
  // mean that the contact made again was taken for a new one.
  lift->SetVelocity({0, 6});
  Steps(5);
  EXPECT_EQ(Take(), (Lines{"ground: collision exit lifted", "lifted: collision exit ground"}));

  // Put away while parked, it ends its pairs like any body leaving the world.
  ASSERT_TRUE(pooled.GetComponent<Rigidbody2D>()->Parked());
  pooled.SetActive(false);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"ground: collision exit pooled"}));
  // And what the span left behind goes out in its turn.
  EXPECT_TRUE(near.GetComponent<Rigidbody2D>()->Parked());
  // The pair of `pooled` ended with it and `lifted` has left the ground, so what is still held is
  // the contact of `near` with the ground.
  EXPECT_EQ(world.Contacts().HeldCount(), 1u);
}

// A hero held high above a monster asleep on the ground, then dropped onto it (falling fast, or
// put just above it in code, as a pipe does), with a zone that follows him as the game's
// activation zone follows the view. With the span following the zone in height too, the monster
// is parked far below; play must go as in a world that parks nothing.
TEST_F(PhysicsTest, BodiesParkedBelowTheSpanAreBackBeforeAnythingDroppedOnThemArrives) {
  struct Trace {
    Lines lines;
    std::vector<Vec2> hero, monster;
    // Shows that the monster really was parked in one run and not in the other; without this the
    // two runs could agree for no good reason.
    size_t parkedWhileHigh = 0;
  };
  // Plays the same scene from start to end and returns its record. `parking` decides only whether
  // the active span is set, so any difference between two results comes from parking.
  const auto play = [](bool parking, bool teleport) {
    Trace out;
    Lines said;  // outlives the scene
    Scene local;
    auto box = [&](const std::string& name, Vec2 at, Vec2 size, bool trigger) -> GameObject& {
      GameObject& o = local.CreateObject(name);
      o.transform().SetPosition({at.x, at.y, 0});
      auto& c = o.AddComponent<BoxCollider2D>();
      c.SetSize(size);
      c.SetTrigger(trigger);
      o.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Dynamic);
      o.AddComponent<ContactLog>(&said);
      return o;
    };
    GameObject& ground = local.CreateObject("ground");
    // One unit high and centred at -0.5, so its top is at y = 0 and the monster starts resting on
    // it at 0.5.
    ground.AddComponent<BoxCollider2D>().SetSize({20, 1});
    ground.transform().SetPosition({0, -0.5f, 0});
    GameObject& monster = box("monster", {0, 0.5f}, {1, 1}, false);
    GameObject& hero = box("hero", {0, 80}, {0.8f, 0.8f}, false);
    auto* heroBody = hero.GetComponent<Rigidbody2D>();
    heroBody->SetGravityScale(0);
    GameObject& zone = box("zone", {0, 80}, {12, 10}, true);
    zone.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto& world = PhysicsWorld::Of(local);
    auto frame = [&] {
      local.Tick(0.02f);
      // Events of one step may come in another order when a body was made again during it.
      std::sort(said.begin(), said.end());
      out.lines.insert(out.lines.end(), said.begin(), said.end());
      // The mark closes each frame, so comparing the lists also checks that an event came in the
      // same frame and not merely at some time.
      out.lines.push_back("-");
      said.clear();
      const Vec2 at = Pos(hero);
      zone.transform().SetPosition({at.x, at.y, 0});
      // Set after the tick from the hero's new place. It reaches 9 units down while the zone
      // reaches 5, so the monster is within the span before the zone gets to it.
      if (parking) world.SetActiveSpan(at.x - 10, at.x + 10, at.y - 9, at.y + 9);
      out.hero.push_back(at);
      out.monster.push_back(Pos(monster));
    };
    // In these 1.2 s the monster falls asleep. The span around height 80 covers y 71 to 89, far
    // above it, so it can be parked.
    for (int i = 0; i < 60; ++i) frame();
    out.parkedWhileHigh = world.ParkedCount();
    // Put there, he would be inside the monster's box after one step if it were not back.
    if (teleport) hero.transform().SetPosition({0, 1.9f, 0});
    heroBody->SetGravityScale(1);
    heroBody->SetVelocity({0, -40.f});
    for (int i = 0; i < 150; ++i) frame();
    return out;
  };
  for (const bool teleport : {false, true}) {
    SCOPED_TRACE(teleport ? "put above it" : "falling");
    const Trace parked = play(true, teleport), reference = play(false, teleport);
    EXPECT_EQ(parked.parkedWhileHigh, 1u);
    EXPECT_EQ(reference.parkedWhileHigh, 0u);
    EXPECT_EQ(parked.lines, reference.lines);
    // Asserted before the loop, which uses one index for both runs.
    ASSERT_EQ(parked.hero.size(), reference.hero.size());
    for (size_t i = 0; i < parked.hero.size(); ++i) {
      // A contact made again starts without the impulses a sleeping one kept: near, not equal.
      EXPECT_NEAR(parked.hero[i].y, reference.hero[i].y, 1e-3f) << "frame " << i;
      EXPECT_NEAR(parked.monster[i].y, reference.monster[i].y, 1e-3f) << "frame " << i;
    }
    // The hero came to rest on the monster, and the zone met it on the way down.
    EXPECT_NEAR(parked.hero.back().y, 1.4f, 0.05f);
    // Two runs in which nothing happened would also be equal, so the important events are looked
    // for by name.
    EXPECT_NE(std::find(parked.lines.begin(), parked.lines.end(), "zone: trigger enter monster"), parked.lines.end());
    EXPECT_NE(std::find(parked.lines.begin(), parked.lines.end(), "hero: collision enter monster"), parked.lines.end());
  }
}
