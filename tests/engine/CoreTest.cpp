// Objects, lifecycle order, time, timed sequences and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InplaceFunction.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {
constexpr float kFrame = 1.f / 60.f;

struct Recorder final : Component {
  std::vector<std::string>* log;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void Awake() override { log->push_back(id + ":Awake"); }
  void OnEnable() override { log->push_back(id + ":OnEnable"); }
  void Start() override { log->push_back(id + ":Start"); }
  void FixedUpdate() override { log->push_back(id + ":FixedUpdate"); }
  void Update() override { log->push_back(id + ":Update"); }
  void LateUpdate() override { log->push_back(id + ":LateUpdate"); }
  void OnDisable() override { log->push_back(id + ":OnDisable"); }
  void OnDestroy() override { log->push_back(id + ":OnDestroy"); }
};

struct Driver final : Component {
  std::function<void(Driver&)> onStart;
  void Start() override {
    if (onStart) onStart(*this);
  }
};
}  // namespace

TEST(Lifecycle, OrderOfHooksAcrossFramesAndActivation) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject& o = scene.CreateObject("a");
  o.AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  log.clear();
  scene.Tick(0.02f);  // exactly one fixed step
  EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  log.clear();
  o.SetActive(false);
  o.SetActive(true);
  scene.Tick(0.001f);  // no fixed step yet
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"}));
  log.clear();
  scene.Destroy(o);
  EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

TEST(Lifecycle, HierarchicalActivation) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject& parent = scene.CreateObject("p");
  parent.SetActive(false);
  GameObject& child = scene.CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>(&log, "c");
  EXPECT_TRUE(log.empty()) << "no Awake while an ancestor is inactive";
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  child.SetActive(false);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_FALSE(child.ActiveInHierarchy()) << "the child's own flag still holds it back";
  EXPECT_EQ(log.back(), "c:OnDisable");
}

TEST(Transform, WorldAndLocalThroughParents) {
  Scene scene;
  GameObject& root = scene.CreateObject("root");
  root.transform().SetLocalPosition({10, 0, 0});
  root.transform().SetLocalScale({2, 2, 1});
  GameObject& child = scene.CreateObject("c", &root.transform());
  child.transform().SetLocalPosition({1, 1, 0});
  EXPECT_FLOAT_EQ(child.transform().Position().x, 12);
  EXPECT_FLOAT_EQ(child.transform().Position().y, 2);
  child.transform().SetParent(nullptr);  // keeps the world position
  EXPECT_FLOAT_EQ(child.transform().LocalPosition().x, 12);
  child.transform().SetParent(&root.transform());
  EXPECT_FLOAT_EQ(child.transform().LocalPosition().x, 1);
  root.transform().SetLocalRotation(90);
  EXPECT_NEAR(child.transform().Position().x, 8, 1e-5);
  EXPECT_NEAR(child.transform().Position().y, 2, 1e-5);
}

TEST(Time, TimeScaleStopsFixedStepsAndCapsDelta) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  scene.CreateObject("a").AddComponent<Recorder>(&log, "a");
  scene.time().timeScale = 0;
  log.clear();
  scene.Tick(0.5f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 0);
  EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime, 0.1f) << "one frame's delta is capped";
  scene.time().timeScale = 1;
  log.clear();
  scene.Tick(1.f);  // capped to 0.1 s: five steps of 0.02 s
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:FixedUpdate"), 5);
}

TEST(Coroutines, GameTimeWaitsFramesConditionsAndNesting) {
  Scene scene;
  GameObject& o = scene.CreateObject("o");
  auto& d = o.AddComponent<Driver>();
  std::vector<long> marks;
  bool flag = false;
  auto inner = [&]() -> Co {
    marks.push_back(100);
    co_await NextFrame();
    marks.push_back(scene.time().frameCount);
  };
  auto seq = [&]() -> Co {
    co_await WaitForSeconds(1.0);
    marks.push_back(scene.time().frameCount);
    co_await WaitUntil([&] { return flag; });
    marks.push_back(scene.time().frameCount);
    co_await inner();
    marks.push_back(-1);
  };
  d.StartCoroutine(seq(), "seq");
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
  ASSERT_EQ(marks, (std::vector<long>{60})) << "one second of 1/60 s frames resumes at frame 60";
  flag = true;
  scene.Tick(kFrame);
  scene.Tick(kFrame);
  EXPECT_EQ(marks, (std::vector<long>{60, 61, 100, 62, -1}));
  EXPECT_EQ(scene.CoroutineCount(), 0u);
}

TEST(Coroutines, PauseHaltsGameWaitsButNotRealWaits) {
  Scene scene;
  auto& d = scene.CreateObject("o").AddComponent<Driver>();
  int game = 0, real = 0;
  // Coroutine lambdas keep their captures in the lambda object: it must outlive the sequence.
  auto gameWait = [&]() -> Co {
    co_await WaitForSeconds(0.5);
    ++game;
  };
  auto realWait = [&]() -> Co {
    co_await WaitForRealSeconds(0.5);
    ++real;
  };
  d.StartCoroutine(gameWait());
  d.StartCoroutine(realWait());
  scene.time().timeScale = 0;
  for (int i = 0; i < 40; ++i) scene.Tick(kFrame);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
}

TEST(Coroutines, StopByNameHandleSelfAndDeactivation) {
  Scene scene;
  GameObject& o = scene.CreateObject("o");
  auto& d = o.AddComponent<Driver>();
  int ticks = 0;
  auto loop = [&]() -> Co {
    while (true) {
      ++ticks;
      co_await NextFrame();
    }
  };
  CoroutineId a = d.StartCoroutine(loop(), "ChangeColor");
  scene.Tick(kFrame);
  d.StopCoroutine("ChangeColor");
  EXPECT_FALSE(d.IsCoroutineRunning(a));
  const int after = ticks;
  scene.Tick(kFrame);
  EXPECT_EQ(ticks, after);
  CoroutineId b = d.StartCoroutine(loop());
  o.SetActive(false);
  EXPECT_FALSE(d.IsCoroutineRunning(b)) << "deactivation stops sequences";
  o.SetActive(true);
  // a sequence that stops itself while running must not crash
  auto self = [&]() -> Co {
    co_await NextFrame();
    d.StopCoroutine("self");
    co_await NextFrame();
    ++ticks;
  };
  d.StartCoroutine(self(), "self");
  const int before = ticks;
  for (int i = 0; i < 3; ++i) scene.Tick(kFrame);
  EXPECT_EQ(ticks, before);
}

TEST(DelayedCalls, OnceRepeatingCancelAndPause) {
  Scene scene;
  GameObject& o = scene.CreateObject("o");
  auto& d = o.AddComponent<Driver>();
  int once = 0, rep = 0;
  d.Invoke("SaveCheckPoint", 3.f, [&] { ++once; });
  d.InvokeRepeating("Tick", 0.5f, 0.5f, [&] { ++rep; });
  for (int i = 0; i < 180; ++i) scene.Tick(kFrame);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(rep, 6);
  d.CancelInvoke("Tick");
  EXPECT_FALSE(d.IsInvoking("Tick"));
  d.Invoke("later", 0.1f, [&] { ++once; });
  scene.time().timeScale = 0;
  for (int i = 0; i < 30; ++i) scene.Tick(kFrame);
  EXPECT_EQ(once, 1) << "time scale 0 halts delayed calls";
  o.SetActive(false);
  EXPECT_EQ(scene.InvokeCount(), 0u) << "deactivation cancels delayed calls";
}

TEST(Scene, DestroyDuringUpdateIsDeferredAndSafe) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  a.AddComponent<Recorder>(&log, "a");
  GameObject& b = scene.CreateObject("b", &a.transform());
  b.AddComponent<Recorder>(&log, "b");
  auto& killer = scene.CreateObject("k").AddComponent<Driver>();
  killer.onStart = [&](Driver&) { scene.Destroy(a); };
  scene.Tick(kFrame);
  EXPECT_EQ(scene.Find("a"), nullptr);
  EXPECT_EQ(scene.Find("b"), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "b:OnDestroy"), log.end());
}

// Destroying a tree first disables it top-down while every object is whole (a page resets the
// buttons below it as it goes away), then destroys children before parents.
TEST(Scene, DestroyingATreeDisablesItWholeBeforeDestroyingChildrenFirst) {
  std::vector<std::string> log;
  Scene scene;
  GameObject& a = scene.CreateObject("a");
  a.AddComponent<Recorder>(&log, "a");
  scene.CreateObject("b", &a.transform()).AddComponent<Recorder>(&log, "b");
  scene.Tick(kFrame);
  log.clear();
  scene.Destroy(a);
  const std::vector<std::string> want = {"a:OnDisable", "b:OnDisable", "b:OnDestroy", "a:OnDestroy"};
  EXPECT_EQ(log, want);
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndHoldsWhenPaused) {
  Vec3 pos{0, 0, 0}, vel{};
  const Vec3 target{10, -4, -10};
  float lastDist = 1e9f;
  for (int i = 0; i < 90; ++i) {
    pos = SmoothDamp(pos, target, vel, 12 * kFrame, kFrame);
    EXPECT_LE(pos.x, 10.f);
    EXPECT_GE(pos.y, -4.f);
    const float dist = (target - pos).xy().Length();
    EXPECT_LE(dist, lastDist);
    lastDist = dist;
  }
  EXPECT_LT(lastDist, 0.05f) << "critically damped: there within about seven smoothing times";
  const Vec3 held = SmoothDamp(pos, {100, 0, 0}, vel, 0, 0);
  EXPECT_NEAR(held.x, pos.x, 1e-4) << "a frame of no time moves nothing";
}

TEST(InplaceFunction, SmallCapturesStayInsideLargeOnesStillWork) {
  int calls = 0;
  InplaceFunction<int(int)> small = [&calls](int x) {
    ++calls;
    return x + 1;
  };
  InplaceFunction<int(int)> copy = small;
  InplaceFunction<int(int)> moved = std::move(small);
  EXPECT_FALSE(small);
  EXPECT_EQ(copy(1) + moved(2), 5);
  EXPECT_EQ(calls, 2);
  struct Big {
    char pad[200];
    int v;
  };
  Big big{{}, 7};
  InplaceFunction<int()> large = [big] { return big.v; };  // too big for the buffer: on the heap
  InplaceFunction<int()> largeCopy = large;
  EXPECT_EQ(large() + largeCopy(), 14);
  InplaceFunction<void()> empty = std::function<void()>();
  EXPECT_FALSE(empty) << "an empty std::function makes an empty wrapper";
  void (*none)() = nullptr;
  EXPECT_FALSE(InplaceFunction<void()>(none));
}

// Whatever a line carries from data, it reaches the sink and the terminal as one line with no
// control characters: a NUL does not cut it, a newline does not start a forged one, and no escape
// sequence reaches the terminal. Printable text, UTF-8 included, is kept as it is.
TEST(LogLines, ControlCharactersAreEscaped) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view line, shown;
  } cases[] = {
      {"plain: 'Maps/level1_1' (3 x 4)"sv, "plain: 'Maps/level1_1' (3 x 4)"sv},
      {"pipe \"a\0b\" refused: why"sv, "pipe \"a\\x00b\" refused: why"sv},
      {"map x\nerror: forged\r\n"sv, "map x\\x0aerror: forged\\x0d\\x0a"sv},
      {"\x1b[2J\x1b]0;title\x07\t\x7f"sv, "\\x1b[2J\\x1b]0;title\\x07\\x09\\x7f"sv},
      {"Ünïcødé ✓ 𝄞"sv, "Ünïcødé ✓ 𝄞"sv},
      {"c1 \xc2\x9b"
       "31m, next line \xc2\x85"sv,
       "c1 \\u009b31m, next line \\u0085"sv},
      {"bad utf-8 \xff\xc3(\xe2\x82 \xed\xa0\x80 \xc0\xaf"sv,
       "bad utf-8 \\xff\\xc3(\\xe2\\x82 \\xed\\xa0\\x80 \\xc0\\xaf"sv},
  };
  eng::LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(eng::Log::Escape(c.line), c.shown);
    eng::Log::Error(c.line);
    EXPECT_EQ(log.Lines().back().text, c.shown) << "the sink gets the escaped line";
  }
}

// A paused component takes its old place in the update order again: in the pass under way
// when a component before it resumes it, in the next one when one after it does, and at the
// end once it has been switched off and on meanwhile.
TEST(Scene, PausedUpdatesResumeInTheirOldPlace) {
  std::vector<std::string> log;  // outlives the scene, whose teardown still logs
  Scene scene;
  auto add = [&](const char* id) -> Recorder& { return scene.CreateObject(id).AddComponent<Recorder>(&log, id); };
  Recorder& a = add("a");
  Recorder& b = add("b");
  Recorder& c = add("c");
  struct Waker final : Component {
    Component* target = nullptr;
    void Update() override {
      if (target) target->SetUpdatesPaused(false);
      target = nullptr;
    }
  };
  auto& waker = scene.CreateObject("w").AddComponent<Waker>();
  Recorder& d = add("d");
  auto updates = [&] {
    log.clear();
    scene.Tick(0.001f);  // no fixed step
    std::vector<std::string> u;
    for (const auto& line : log)
      if (line.ends_with(":Update")) u.push_back(line.substr(0, 1));
    return u;
  };
  updates();  // Start hooks
  using V = std::vector<std::string>;
  b.SetUpdatesPaused(true);
  d.SetUpdatesPaused(true);
  EXPECT_EQ(updates(), (V{"a", "c"}));
  waker.target = &d;  // ahead of the waker: runs in this pass
  EXPECT_EQ(updates(), (V{"a", "c", "d"}));
  waker.target = &b;  // behind it: from the next pass, in its old place
  EXPECT_EQ(updates(), (V{"a", "c", "d"}));
  EXPECT_EQ(updates(), (V{"a", "b", "c", "d"}));
  a.SetUpdatesPaused(true);
  a.SetEnabled(false);
  a.SetEnabled(true);  // still paused: OnEnable, no updates, and its place is now the last
  EXPECT_EQ(updates(), (V{"b", "c", "d"}));
  c.SetEnabled(false);
  c.SetEnabled(true);  // after a's
  a.SetUpdatesPaused(false);
  EXPECT_EQ(updates(), (V{"b", "d", "a", "c"}));
}
