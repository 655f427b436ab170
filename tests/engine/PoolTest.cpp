// Templates and the object pool: reuse, growth, placement before OnEnable, recycling rules, memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"

using namespace eng;

// Every operator new of the test program is counted, so tests can prove a steady loop allocates nothing.
namespace {
// Atomic because operator new can be called from several threads. It is constant-initialised, so
// it is ready for allocations made by the constructors of other globals. Only the total matters,
// hence the relaxed order.
std::atomic<long> g_allocations{0};
}
namespace lumbro_test {
// The count only goes up and ignores frees. A test reads it before and after a stretch of code and
// looks at the difference.
long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace lumbro_test
// GCC 12 takes free() in a replaced operator delete for a mismatch with new; it is the pair by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, but operator new must give a usable pointer even for size zero, so
  // at least one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Every form of new and delete is replaced, so no pair mixes ours with the library's.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // The nothrow form reports failure by returning null, so malloc's result is passed on as it is.
  return std::malloc(size ? size : 1);
}
// The array forms forward to the single forms, so an array allocation is counted exactly once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
struct Probe final : Component {
  Probe() : Component(kHookNone) {}
  int enables = 0;
  int disables = 0;
  // This and the two positions below are taken inside OnEnable, since a test that looked after
  // Spawn could not tell whether the object was placed before or after it was enabled.
  const Transform* parentAtEnable = nullptr;
  Vec3 worldAtEnable;
  Vec3 localAtEnable;
  ObjectPool* recycleOnDisable = nullptr;
  void OnEnable() override {
    ++enables;
    parentAtEnable = transform().Parent();
    worldAtEnable = transform().Position();
    localAtEnable = transform().LocalPosition();
  }
  void OnDisable() override {
    ++disables;
    // Calls the pool again from inside the deactivation that Recycle itself started, which is the
    // nested case tested below.
    if (recycleOnDisable) recycleOnDisable->Recycle(gameObject());
  }
};

struct PoolFixture : ::testing::Test {
  TemplateRegistry registry;  // outlives the scene and its pool
  Scene scene;
  // Counts runs of the template's builder, so a test can tell a new copy from a reused one.
  int builds = 0;
  ObjectPool& pool = ObjectPool::In(scene, registry);
  GameObject& level = scene.CreateObject("Level");

  PoolFixture() {
    registry.Register("Prefabs", "Coin", [this](Scene& s) -> GameObject& {
      ++builds;
      GameObject& o = s.CreateObject("Coin");
      // Built inactive, so OnEnable does not run until the pool has placed the copy and activates
      // it.
      o.SetActive(false);
      o.transform().SetLocalScale({0.5f, 0.5f, 1});
      o.AddComponent<Probe>();
      // The child makes each copy a small tree, of which only the root belongs to the pool.
      s.CreateObject("Sparkle", &o.transform());
      return o;
    });
    // Offset and scale make world and local values differ under this parent: local (1, 1) is world
    // (102, 2).
    level.transform().SetPosition({100, 0, 0});
    level.transform().SetLocalScale({2, 2, 1});
  }
  static Probe& ProbeOf(GameObject& o) { return *o.GetComponent<Probe>(); }
};
}  // namespace

TEST(PoolTemplates, FoldersNamesAndErrors) {
  TemplateRegistry registry;
  // The builder is only stored here; there is no scene in this test for it to run in.
  auto build = [](Scene& s) -> GameObject& { return s.CreateObject("x"); };
  EXPECT_TRUE(registry.Register("Prefabs", "Coin", build));
  EXPECT_TRUE(registry.Register("Prefabs/Enemies", "Walker", build));
  EXPECT_TRUE(registry.Register("Prefabs", "Brick", build));
  // The names come in order of registration, not of the alphabet, and those of subfolders are left
  // out.
  EXPECT_EQ(registry.Names("Prefabs"), (std::vector<std::string>{"Coin", "Brick"}));
  EXPECT_EQ(registry.Names("Prefabs/Enemies"), (std::vector<std::string>{"Walker"}));
  EXPECT_TRUE(registry.Names("Nothing").empty());
  ASSERT_NE(registry.Find("Walker"), nullptr);
  EXPECT_EQ(registry.Find("Prefabs/Enemies/Walker"), registry.Find("Walker"));
  EXPECT_EQ(registry.Find("Prefabs/Walker"), nullptr) << "a folder path must be the template's own";
  EXPECT_EQ(registry.Find("Ghost"), nullptr);

  LogCapture log;
  // A name must be unique over all folders, because Find accepts the bare name. The message tells
  // where the name was first registered.
  EXPECT_FALSE(registry.Register("Prefabs/Other", "Coin", build));
  EXPECT_TRUE(log.Contains("'Coin' is already registered in folder 'Prefabs'"));
  // An empty name, a name with a slash and a null builder are refused too. With the duplicate that
  // makes four errors, and the three good entries stay.
  EXPECT_FALSE(registry.Register("Prefabs", "", build));
  EXPECT_FALSE(registry.Register("Prefabs", "a/b", build));
  EXPECT_FALSE(registry.Register("Prefabs", "Empty", nullptr));
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(registry.Count(), 3u);
}

TEST_F(PoolFixture, SpawnReusesRecycledCopiesAndGrowsOnDemand) {
  ASSERT_TRUE(pool.CreatePool("Coin", 2));
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(pool.CountInactive("Coin"), 2);
  std::vector<GameObject*> spawned;
  // The first two spawns use up the copies made in advance, and the third finds none left.
  for (int i = 0; i < 3; ++i) spawned.push_back(&pool.Spawn("Coin", &level.transform(), {1, 0, 0}));
  EXPECT_EQ(builds, 3) << "the third spawn grows the pool";
  EXPECT_EQ(pool.CountAll("Coin"), 3);
  EXPECT_EQ(pool.CountInactive("Coin"), 0);
  for (GameObject* o : spawned) {
    EXPECT_EQ(o->OriginPool(), &pool);
    EXPECT_EQ(o->TemplateName(), "Coin");
    EXPECT_TRUE(o->ActiveInHierarchy());
  }
  pool.Recycle(*spawned[1]);
  EXPECT_EQ(pool.CountInactive("Coin"), 1);
  EXPECT_EQ(&pool.Spawn("Prefabs/Coin", nullptr, {}), spawned[1]) << "the recycled copy comes back, by either name";
  EXPECT_EQ(builds, 3);
  // One enable from the first spawn and one from this reuse; building and waiting in the pool add
  // none.
  EXPECT_EQ(ProbeOf(*spawned[1]).enables, 2);
  // The size asked for is a minimum for the pool's total, not a number of copies to add.
  EXPECT_TRUE(pool.CreatePool("Coin", 2)) << "already big enough";
  EXPECT_EQ(builds, 3);
}

TEST_F(PoolFixture, OnEnableSeesTheFinalPlaceForNewAndReusedCopies) {
  GameObject& fresh = pool.Spawn("Coin", &level.transform(), {5, 1, 0});
  Probe& p = ProbeOf(fresh);
  EXPECT_EQ(p.enables, 1) << "a new copy is enabled once, in its place";
  EXPECT_EQ(p.parentAtEnable, &level.transform());
  // By default the position is in world space, so it stays (5, 1) in spite of the parent's offset
  // and scale.
  EXPECT_NEAR(p.worldAtEnable.x, 5, 1e-5);
  EXPECT_NEAR(p.worldAtEnable.y, 1, 1e-5);
  EXPECT_EQ(fresh.transform().LocalScale(), (Vec3{0.5f, 0.5f, 1}))
      << "the template's own scale is kept under a scaled parent";

  pool.Recycle(fresh);
  GameObject& reused = pool.Spawn("Coin", &level.transform(), {1, 1, 0}, /*worldPosition=*/false);
  // As it is the same object, `p` still refers to its Probe and now holds the values of the second
  // enable.
  ASSERT_EQ(&reused, &fresh);
  EXPECT_EQ(p.parentAtEnable, &level.transform());
  EXPECT_EQ(p.localAtEnable, (Vec3{1, 1, 0}));
  EXPECT_NEAR(p.worldAtEnable.x, 102, 1e-5);
  EXPECT_NEAR(p.worldAtEnable.y, 2, 1e-5);
  EXPECT_EQ(fresh.transform().LocalScale(), (Vec3{0.5f, 0.5f, 1}));
}

TEST_F(PoolFixture, RecycleDeactivatesDetachesAndIsHarmlessTwice) {
  GameObject& a = pool.Spawn("Coin", &level.transform(), {});
  pool.Recycle(a);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(a.transform().Parent(), nullptr);
  EXPECT_EQ(level.transform().ChildCount(), 0);
  // The copy is already in the pool, so nothing happens: no second OnDisable and no second entry.
  pool.Recycle(a);
  EXPECT_EQ(ProbeOf(a).disables, 1);
  EXPECT_EQ(pool.CountInactive("Coin"), 1) << "kept once, not twice";

  // An object that recycles itself in OnDisable, while being recycled, is kept once as well.
  GameObject& b = pool.Spawn("Coin", nullptr, {});
  ASSERT_EQ(&b, &a);
  ProbeOf(b).recycleOnDisable = &pool;
  pool.Recycle(b);
  EXPECT_EQ(pool.CountInactive("Coin"), 1);
  ProbeOf(b).recycleOnDisable = nullptr;
  // If the copy had been stored twice, both spawns would return the same object.
  EXPECT_NE(&pool.Spawn("Coin", nullptr, {}), &pool.Spawn("Coin", nullptr, {})) << "two spawns, two objects";
}

TEST_F(PoolFixture, RecyclingAnObjectFromNoPoolDestroysIt) {
  GameObject& coin = pool.Spawn("Coin", &level.transform(), {});
  // The reference is taken while the coin is in use. Recycling a child that has no pool of its own
  // destroys it but leaves the coin counted.
  GameObject& sparkle = coin.transform().GetChild(0)->gameObject();  // part of a pooled tree, not pooled itself
  scene.CreateObject("Loose", &level.transform());
  pool.Recycle(*scene.Find("Loose"));
  EXPECT_EQ(scene.Find("Loose"), nullptr);
  pool.Recycle(sparkle);
  EXPECT_EQ(scene.Find("Sparkle"), nullptr);
  EXPECT_EQ(coin.transform().ChildCount(), 0);
  EXPECT_EQ(pool.CountAll("Coin"), 1);
}

TEST_F(PoolFixture, RecycleChildrenClearsALevelDuringAFrame) {
  for (int i = 0; i < 5; ++i) pool.Spawn("Coin", &level.transform(), {});
  scene.CreateObject("Loose", &level.transform());
  struct Clearer final : Component {
    std::function<void()> fn;
    void Update() override {
      if (fn) {
        fn();
        // Cleared after the call, so the action runs in one frame only.
        fn = nullptr;
      }
    }
  };
  scene.CreateObject("clearer").AddComponent<Clearer>().fn = [&] { pool.RecycleChildren(level.transform()); };
  scene.Tick(1.f / 60.f);  // inside a tick, the loose child is destroyed at the frame's end
  EXPECT_EQ(level.transform().ChildCount(), 0);
  // The five pooled copies are kept for reuse, while the loose object, which has no pool, is gone.
  EXPECT_EQ(pool.CountInactive("Coin"), 5);
  EXPECT_EQ(scene.Find("Loose"), nullptr);
}

TEST_F(PoolFixture, DestroyedCopiesLeaveThePool) {
  GameObject& kept = pool.Spawn("Coin", &level.transform(), {});
  pool.Spawn("Coin", &level.transform(), {});
  pool.Spawn("Coin", &level.transform(), {});
  // Recycling takes this copy out of the level, which is why it survives when the level is
  // destroyed on the next line.
  pool.Recycle(kept);
  scene.Destroy(level);  // takes the two spawned copies with it
  EXPECT_EQ(pool.CountAll("Coin"), 1);
  EXPECT_EQ(pool.CountInactive("Coin"), 1);
  scene.Destroy(kept);  // a copy waiting in the pool
  EXPECT_EQ(pool.CountAll("Coin"), 0);
  EXPECT_EQ(pool.CountInactive("Coin"), 0);
  GameObject& again = pool.Spawn("Coin", nullptr, {2, 0, 0});
  // Three copies were built before and all are destroyed, so this spawn has to build a fourth. The
  // pool must not hand out a freed one.
  EXPECT_EQ(builds, 4);
  EXPECT_TRUE(again.ActiveInHierarchy());
}

TEST_F(PoolFixture, UnknownTemplateIsReportedOnceAndGivesAnEmptyObject) {
  LogCapture log;
  GameObject& a = pool.Spawn("Wanderbug", &level.transform(), {3, 0, 0});
  pool.Spawn("Wanderbug", nullptr, {});
  // Two spawns with the same unknown name give one message. The caller still gets a named, active
  // object in the right place, so it needs no null check.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("no template named 'Wanderbug'"));
  EXPECT_EQ(a.Name(), "Wanderbug");
  EXPECT_EQ(a.OriginPool(), nullptr);
  EXPECT_TRUE(a.ActiveInHierarchy());
  EXPECT_NEAR(a.transform().Position().x, 3, 1e-5);
  EXPECT_FALSE(pool.CreatePool("Wanderbug", 3));
  pool.Recycle(a);
  EXPECT_EQ(level.transform().ChildCount(), 0) << "it came from no pool, so it is destroyed";
  EXPECT_EQ(pool.CountAll("Wanderbug"), 0);
}

TEST_F(PoolFixture, WarmSpawnAndRecycleAllocateNothing) {
  registry.Register("Tiles", "GroundBrickTileWithALongName", [](Scene& s) -> GameObject& {
    GameObject& o = s.CreateObject("GroundBrickTileWithALongName");
    o.SetActive(false);
    o.AddComponent<Probe>();
    return o;
  });
  // At 28 characters the name is too long for the usual small-string buffer, so a copy made inside
  // Spawn would show up as an allocation. Keeping it in a string here avoids a temporary on each
  // call.
  const std::string name = "GroundBrickTileWithALongName";
  std::vector<GameObject*> tiles;
  // Space for all the pointers is reserved first, and clear() keeps that capacity, so the test's
  // own vector adds nothing to the count.
  tiles.reserve(2000);
  auto build = [&] {
    for (int i = 0; i < 2000; ++i)
      tiles.push_back(&pool.Spawn(name, &level.transform(), {static_cast<float>(i), 0, 0}));
  };
  auto clear = [&] {
    pool.RecycleChildren(level.transform());
    tiles.clear();
  };
  // The first round is the warm-up: it builds the 2000 copies and lets the containers grow.
  // Counting starts only after they have been recycled.
  build();
  scene.Tick(1.f / 60.f);  // their Start runs once; later activations need no start list
  clear();
  const long before = lumbro_test::AllocationCount();
  build();
  clear();
  EXPECT_EQ(lumbro_test::AllocationCount() - before, 0);
  // All the copies are back in the pool, so the round without allocations did spawn and recycle
  // them.
  EXPECT_EQ(pool.CountInactive(name), 2000);
}
