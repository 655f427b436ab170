// The walking monsters in a real game scene: patrols and turns, waking, both deaths with their
// score and sounds, the shell's curl-kick-roll cycle, the spiny walker and the hopper.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "game/enemies/Monster1.h"
#include "game/enemies/Monster2.h"
#include "game/enemies/Monster3.h"
#include "game/enemies/Monster7.h"
#include "game/ui/SoundController.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

/// AsciiMap plus monsters and their turn markers:
///   'a' plain walker (19), 'h' hopper (20), 'x' the pipe plant (21), 'b' shell walker (27),
///   'c' spiny walker (28), 'L' a monster limit (Item 41), 'H' a hidden box (Item 17, a trigger
///   until the hero finds it).
std::string MonsterMap(std::vector<std::string> rows) {
  return AsciiMapWithLayers(std::move(rows), {{'L', 41}, {'H', 17}},
                            {{'a', 19}, {'h', 20}, {'x', 21}, {'b', 27}, {'c', 28}});
}

class MonstersTest : public GameFixture {
 protected:
  template <class Kind>
  Kind& Monster(const char* name) {
    eng::Transform* t = world.map->GameMapTransform->Find(name);
    EXPECT_NE(t, nullptr) << name;
    Kind* kind = t ? t->gameObject().GetComponent<Kind>() : nullptr;
    EXPECT_NE(kind, nullptr) << name;
    return *kind;
  }
  static float X(const MonsterBase& m) { return m.TransformMonster->Position().x; }
  static float Y(const MonsterBase& m) { return m.TransformMonster->Position().y; }
  /// Puts the hero, resting, just above the monster's head.
  void DropHeroOn(const MonsterBase& m, float height = 0.6f) {
    Hero().PlayerTransform->SetPosition({X(m), Y(m) + height, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
  }
  int Score() { return ManagerController::Instance->Score; }
  static bool Playing(const eng::AudioClip* clip) {
    SoundController* s = SoundController::Instance;
    if (!s || !clip) return false;
    for (const eng::AudioPlayer* p : s->Sources)
      if (p->clip == clip && p->IsPlaying()) return true;
    return false;
  }
};

TEST_F(MonstersTest, BuilderPlacesTheKindsByNumber) {
  eng::LogCapture log;
  PlayMap(MonsterMap({
      "................",
      "S..a..h..b..c..x",
      "################",
  }));
  auto& walker = Monster<Monster1>("Mon1");
  EXPECT_FLOAT_EQ(walker.TransformMonster->LocalScale().x, 1.2f);
  EXPECT_FLOAT_EQ(Monster<Monster7>("Mon7").TransformMonster->LocalScale().x, -1.f);  // drawn mirrored
  Monster<Monster2>("Mon2");
  Monster<Monster3>("Mon3");
  for (const char* name : {"Mon1", "Mon7", "Mon2", "Mon3"}) {
    const eng::GameObject& go = world.map->GameMapTransform->Find(name)->gameObject();
    EXPECT_TRUE(go.CompareTag(Tags::Monster)) << name;
    EXPECT_EQ(go.Layer(), Layers::Monster) << name;
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  EXPECT_EQ(world.map->GameMapTransform->Find("21"), nullptr);  // no block in its place either
  EXPECT_NE(world.map->GameMapTransform->Find("Mon4"), nullptr);
}

TEST_F(MonstersTest, SleepUntilTheActivationZoneReachesThem) {
  // 'a' stands where the view reaches at the start; 'b' 3 tiles beyond the zone's edge.
  std::string row(80, '.'), ground(80, '#');
  row[0] = 'S';
  row[10] = 'a';
  row[36] = 'b';
  PlayMap(MonsterMap({std::string(80, '.'), row, ground}));
  auto& near = Monster<Monster1>("Mon1");
  auto& far = Monster<Monster2>("Mon2");
  Frames(2);
  EXPECT_TRUE(near.IsAwake()) << "in view at the start";
  const float x = X(far), y = Y(far);
  Frames(60);
  EXPECT_FALSE(far.IsAwake());
  EXPECT_FLOAT_EQ(X(far), x) << "asleep: it does not walk";
  EXPECT_LE(Y(far), y) << "but its body falls";
  // Run right until the zone's edge, 3 units past the view, reaches the far walker (past the
  // near one, which the star power knocks out).
  Hero().SetImmortal(true);
  Hold(eng::Key::Right);
  for (int i = 0; i < 600 && !far.IsAwake(); ++i) Frames(1);
  Hold(eng::Key::Right, false);
  const float viewEdge = world.camera->transform().Position().x + world.camera->aspect * world.camera->orthographicSize;
  ASSERT_TRUE(far.IsAwake());
  EXPECT_GT(X(far), viewEdge) << "woken before it is seen";
  const float woke = X(far);
  Frames(30);
  EXPECT_LT(X(far), woke) << "and walking";
}

struct PatrolCase {
  const char* what;
  const char* name;
  std::vector<std::string> rows;
};

TEST_F(MonstersTest, WalkersPatrolBetweenWallsAndLimits) {
  const PatrolCase cases[] = {
      {"walker, limits", "Mon1", {"..............", "S...L..a...L..", "##############"}},
      {"walker, walls", "Mon1", {"..............", "S...#..a...#..", "##############"}},
      {"walker, through a hidden box to solid ones", "Mon1", {"..............", "S...?.Ha...B..", "##############"}},
      {"shell, limits", "Mon2", {"..............", "S...L..b...L..", "##############"}},
      {"spiny, walls", "Mon3", {"..............", "S...#..c...#..", "##############"}},
      {"hopper, limits", "Mon7", {"....L......L..", "S...L..h...L..", "##############"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayMap(MonsterMap(c.rows));
    auto& m = Monster<MonsterBase>(c.name);
    Frames(30);  // settle on the ground
    m.WakeUp();
    const float left = 4 * kClassicTileSize, right = 11 * kClassicTileSize;
    float minX = X(m), maxX = X(m);
    int turns = 0;
    bool wasLeft = m.MovingLeft();
    EXPECT_TRUE(wasLeft);
    for (int i = 0; i < 360; ++i) {
      Frames(1);
      minX = std::min(minX, X(m));
      maxX = std::max(maxX, X(m));
      if (m.MovingLeft() != wasLeft) ++turns;
      wasLeft = m.MovingLeft();
    }
    EXPECT_TRUE(m.IsLive);
    EXPECT_GE(turns, 2);
    // It turns where its probe, a radius ahead, meets the marker's or wall's side (walls carry
    // the physics skin), and never walks into them.
    const float leftSide = left + kClassicTileSize * 0.5f, rightSide = right - kClassicTileSize * 0.5f;
    EXPECT_NEAR(minX, leftSide + m.ProbeRadius(), 0.04f);
    EXPECT_NEAR(maxX, rightSide - m.ProbeRadius(), 0.04f);
  }
}

TEST_F(MonstersTest, StompSquashesForThirtyPointsAndTheHeroRebounds) {
  PlayMap(MonsterMap({"..........", "..........", "S.....a...", "##########"}));
  auto& m = Monster<Monster1>("Mon1");
  Frames(30);
  const int score = Score();
  DropHeroOn(m);
  float topSpeed = 0;
  for (int i = 0; i < 40 && m.IsLive; ++i) Frames(1);
  ASSERT_FALSE(m.IsLive);
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    topSpeed = std::max(topSpeed, Hero().PlayerRigid->Velocity().y);
  }
  EXPECT_GT(topSpeed, 3.f);  // the rebound
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_EQ(Score(), score + 30);
  EXPECT_FLOAT_EQ(m.TransformMonster->LocalScale().y, 0.3f);
  EXPECT_TRUE(Playing(SoundController::Instance ? SoundController::Instance->MonsterDie1 : nullptr));
  EXPECT_FALSE(m.CanAttack && m.IsLive);
  Frames(70);  // removed a second after the stomp
  EXPECT_FALSE(m.gameObject().ActiveSelf());
}

TEST_F(MonstersTest, SideHitHurtsTheHero) {
  PlayMap(MonsterMap({"..........", "S.....a...", "##########"}));
  auto& m = Monster<Monster1>("Mon1");
  Settle();
  m.WakeUp();
  Hold(eng::Key::Right);
  for (int i = 0; i < 180 && Hero().IsPlaying(); ++i) Frames(1);
  EXPECT_FALSE(Hero().IsPlaying());
  EXPECT_TRUE(m.IsLive);
}

TEST_F(MonstersTest, BothDeathsScoreAndPlayTheirSounds) {
  struct Case {
    const char* what;
    bool stomp;
    bool inAir;
    bool die1;     // which sound
    bool removed;  // recycled a second later
  };
  const Case cases[] = {
      {"stomped on the ground", true, false, true, true},
      {"stomped in the air", true, true, false, false},
      {"knocked out", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayMap(MonsterMap({"..........", "..........", "S......a..", "##########"}));
    Frames(30);
    MonsterBase& m = Monster<Monster1>("Mon1");
    if (c.inAir) m.TransformMonster->SetPosition({X(m), Y(m) + 1.5f, 0});
    const int score = Score();
    if (c.stomp)
      m.KillMonsterMode1();
    else
      m.KillMonsterMode2();
    EXPECT_FALSE(m.IsLive);
    EXPECT_EQ(Score(), score + 30);
    SoundController* s = SoundController::Instance;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Playing(s->MonsterDie1), c.die1);
    EXPECT_EQ(Playing(s->MonsterDie2), !c.die1);
    m.KillMonsterMode2();  // a dead monster gives nothing more
    m.KillMonsterMode1();
    EXPECT_EQ(Score(), score + 30);
    if (!c.die1) {
      EXPECT_GT(m.RigidMonster->Velocity().y, 0.f);  // thrown up
    }
    Frames(20);
    EXPECT_TRUE(m.gameObject().ActiveSelf());
    if (c.removed) {
      Frames(50);
      EXPECT_FALSE(m.gameObject().ActiveSelf()) << "squashed, then recycled";
    } else {
      // Thrown off with its collider off, it falls through the ground and out of the level.
      float lastY = Y(m);
      for (int i = 0; i < 300 && m.gameObject().ActiveSelf(); ++i) {
        lastY = Y(m);
        Frames(1);
      }
      EXPECT_FALSE(m.gameObject().ActiveSelf()) << "recycled once below the level";
      EXPECT_LT(lastY, world.bottomZone->transform().Position().y + 0.5f);
    }
  }
}

TEST_F(MonstersTest, ShellCurlsIsKickedAwayAndKnocksOutWhileRolling) {
  // Kicked away from the hero; one right under him goes left.
  const struct {
    float heroOffset;
    bool left;
  } kicks[] = {{-1.f, false}, {1.f, true}, {0.f, true}};
  for (const auto& k : kicks) {
    SCOPED_TRACE(k.heroOffset);
    PlayMap(MonsterMap({"..........", "S....b....", "##########"}));
    auto& shell = Monster<Monster2>("Mon2");
    Frames(30);
    shell.WakeUp();
    Frames(5);
    const int score = Score();
    shell.KillMonsterMode1();
    EXPECT_TRUE(shell.IsCurled());
    EXPECT_FALSE(shell.CanAttack);  // harmless to touch
    const float x = X(shell);
    Frames(30);
    EXPECT_FLOAT_EQ(X(shell), x);
    Hero().PlayerTransform->SetPosition({x + k.heroOffset, Hero().PlayerTransform->Position().y, 0});
    shell.KillMonsterMode1();
    EXPECT_TRUE(shell.IsRolling());
    EXPECT_TRUE(shell.CanAttack);
    EXPECT_EQ(shell.MovingLeft(), k.left);
    EXPECT_EQ(Score(), score);  // the shell gives no points for either
    Frames(1);
    EXPECT_FLOAT_EQ(shell.Speed, 4.f);
    shell.KillMonsterMode1();  // a rolling shell stops at once
    EXPECT_TRUE(shell.IsCurled());
    const float stopped = X(shell);
    Frames(10);
    EXPECT_FLOAT_EQ(X(shell), stopped);
  }
  // Rolling into a sleeping walker knocks it out for 30 points.
  PlayMap(MonsterMap({"..............", "S..b......a...", "##############"}));
  auto& shell = Monster<Monster2>("Mon2");
  auto& walker = Monster<Monster1>("Mon1");
  Frames(30);
  shell.KillMonsterMode1();
  shell.KillMonsterMode1();  // the hero is on its left: it rolls right
  ASSERT_FALSE(shell.MovingLeft());
  const int score = Score();
  for (int i = 0; i < 120 && walker.IsLive; ++i) Frames(1);
  EXPECT_FALSE(walker.IsLive);
  EXPECT_EQ(Score(), score + 30);
  EXPECT_TRUE(shell.IsLive);
  EXPECT_TRUE(Playing(SoundController::Instance->MonsterDie2));
}

TEST_F(MonstersTest, SpinyWalkerCannotBeStomped) {
  // Landing on it hurts a plain hero; it keeps walking and gives no points.
  PlayMap(MonsterMap({"..........", "..........", "S.....c...", "##########"}));
  auto& m = Monster<Monster3>("Mon3");
  Frames(30);
  const int score = Score();
  DropHeroOn(m);
  for (int i = 0; i < 40 && Hero().IsPlaying(); ++i) Frames(1);
  EXPECT_FALSE(Hero().IsPlaying());
  EXPECT_TRUE(m.IsLive);
  EXPECT_EQ(Score(), score);

  // A protected or immortal hero is left unharmed, and so is the monster.
  const struct { bool immortal, protect; } safe[] = {{true, false}, {false, true}};
  for (const auto& c : safe) {
    PlayMap(MonsterMap({"..........", "S.....c...", "##########"}));
    auto& spiny = Monster<Monster3>("Mon3");
    Frames(5);
    Hero().SetImmortal(c.immortal);
    Hero().SetProteced(c.protect);
    spiny.KillMonsterMode1();
    EXPECT_TRUE(Hero().IsPlaying());
    EXPECT_TRUE(spiny.IsLive);
    Hero().SetImmortal(false);
    Hero().SetProteced(false);
  }
}

TEST_F(MonstersTest, FallingOutOfTheLevelRecyclesAndReuseStartsFresh) {
  const std::vector<std::string> rows = {"..........", "S.....a...", "###....###"};
  PlayMap(MonsterMap(rows));
  auto* m = &Monster<Monster1>("Mon1");
  m->WakeUp();  // over the gap it drops, awake, into the fall-out zone
  for (int i = 0; i < 120 && m->gameObject().ActiveSelf(); ++i) Frames(1);
  EXPECT_FALSE(m->gameObject().ActiveSelf());
  // The pool hands the same copy out again, alive, asleep and upright.
  PlayMap(MonsterMap(rows));
  MonsterBase& again = Monster<Monster1>("Mon1");
  EXPECT_EQ(&again, m);
  EXPECT_TRUE(again.IsLive);
  EXPECT_TRUE(again.CanAttack);
  EXPECT_FALSE(again.IsAwake());
  EXPECT_TRUE(again.MovingLeft());
  EXPECT_TRUE(again._collider->Enabled());
  EXPECT_FLOAT_EQ(again.TransformMonster->LocalRotation(), 0.f);
  EXPECT_FLOAT_EQ(again.TransformMonster->LocalScale().y, 1.2f);
  EXPECT_FLOAT_EQ(again.RigidMonster->GravityScale(), 2.f);
}

TEST_F(MonstersTest, HopperKeepsHopping) {
  PlayMap(MonsterMap({"..........", "..........", "....L..L..", "S...L.hL..", "##########"}));
  auto& m = Monster<Monster7>("Mon7");
  // Find the floor it lands on between hops: its lowest point over a few hops.
  float ground = Y(m);
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    ground = std::min(ground, Y(m));
  }
  int hops = 0;
  bool up = false;
  float top = ground;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    top = std::max(top, Y(m));
    const bool nowUp = Y(m) > ground + 0.3f;
    if (nowUp && !up) ++hops;
    up = nowUp;
  }
  EXPECT_GE(hops, 2);
  EXPECT_GT(top, ground + 0.6f);  // vertical speed 4 on half gravity: about 0.8 high
  EXPECT_LT(top, ground + 1.0f);
}

}  // namespace
}  // namespace lumbro::test
