// The bosses in a real game scene: the walking boss's patrol, stomps and win; the scripted
// boss's hop, facing, sleep, attacks and knock-outs; what removes their shots and what the
// shots do to the hero; how the level builder places and hides the scripted boss.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/TextMesh.h"
#include "game/enemies/Boss1.h"
#include "game/enemies/BossBullet1.h"
#include "game/enemies/BossBullet2.h"
#include "game/enemies/BossScripts.h"
#include "game/items/ScoreText.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

/// AsciiMap plus a "Monster" layer: 'Z' is the scripted boss (57).
std::string BossMap(std::vector<std::string> rows) { return AsciiMapWithLayers(std::move(rows), {}, {{'Z', 57}}); }

// The scripted boss on flat ground (top at y = -2.52), 5.6 units right of the hero.
const std::vector<std::string> kArena = {std::string(40, '.'),
                                         std::string(40, '.'),
                                         std::string(40, '.'),
                                         std::string(40, '.'),
                                         "S.........Z" + std::string(29, '.'),
                                         std::string(40, '#')};
constexpr float kArenaFloor = 0.28f - 5 * kClassicTileSize;

class BossesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The hero's contact probe must reach the shots' layer (a scene setting of the hero).
    Hero().DetectMask |= Layers::Bit(Layers::BossShot);
  }

  BossScripts& Scripted() { return *BossScripts::Instance; }
  /// The scripted boss in the arena, standing still and holding its fire unless a test starts it.
  BossScripts& QuietBoss() {
    PlayMap(BossMap(kArena));
    BossScripts& boss = Scripted();
    boss.MonsterDie();
    boss.MoveSpeed = 0;
    return boss;
  }
  Boss1& Walker(const char* templateName, eng::Vec2 at) {
    eng::GameObject& go =
        eng::ObjectPool::In(scene()).Spawn(templateName, world.map->GameMapTransform, {at.x, at.y, 0});
    return *go.GetComponent<Boss1>();
  }
  static eng::Vec3 Pos(const eng::Component& c) { return c.transform().Position(); }
  void PutHero(float x, float y) {
    Hero().PlayerTransform->SetPosition({x, y, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
  }
  int Score() { return ManagerController::Instance->Score; }
  bool Dead() { return !Hero().IsPlaying(); }

  /// The boss's shots in the level now, oldest first.
  template <class Shot>
  std::vector<Shot*> Shots() {
    std::vector<Shot*> out;
    for (eng::Transform* t : world.map->GameMapTransform->Children())
      if (auto* shot = t->gameObject().GetComponent<Shot>(); shot && t->gameObject().ActiveSelf()) out.push_back(shot);
    return out;
  }
  /// Shots of either kind that appear during the next n frames.
  int ShotsThrownOver(int n) {
    auto live = [this] {
      std::set<const eng::GameObject*> all;
      for (auto* s : Shots<BossBullet1>()) all.insert(&s->gameObject());
      for (auto* s : Shots<BossBullet2>()) all.insert(&s->gameObject());
      return all;
    };
    std::set<const eng::GameObject*> before = live();
    int thrown = 0;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      const auto now = live();
      for (const auto* s : now) thrown += before.count(s) ? 0 : 1;
      before = now;
    }
    return thrown;
  }
  bool ScoreTextShows(std::string_view text) {
    for (eng::Transform* t : world.map->GameMapTransform->Children()) {
      if (!t->gameObject().GetComponent<ScoreText>()) continue;
      const auto* mesh = t->gameObject().GetComponentInChildren<eng::TextMesh>();
      if (mesh && mesh->Text() == text) return true;
    }
    return false;
  }
};

// ---------------------------------------------------------------- the walking bosses

TEST_F(BossesTest, WalkingBossesPatrolBetweenWallsFacingTheWayTheyWalk) {
  struct Case {
    const char* name;
    float speed;
    int hp;
  };
  for (const Case c : {Case{"Boss1", 1.f, 5}, Case{"Boss2", 2.f, 6}}) {
    SCOPED_TRACE(c.name);
    PlayMap(AsciiMap({"....................", "....................", "S...#.........#.....", "....#.........#.....",
                      "####################"}));
    Boss1& boss = Walker(c.name, {9 * kClassicTileSize, -1.5f});
    EXPECT_EQ(boss.gameObject().Tag(), Tags::Boss);
    EXPECT_EQ(boss.gameObject().Layer(), Layers::Monster);
    EXPECT_EQ(boss.HpLeft(), c.hp);
    Frames(2);
    ASSERT_TRUE(boss.Active) << "woken by the activation zone";
    // Wall faces at 2.52 and 7.56; the body is 0.8 wide, its probe reaches 0.41 from its centre.
    float minX = Pos(boss).x, maxX = minX;
    int turns = 0;
    bool wasLeft = boss.MovingLeft();
    const float start = Pos(boss).x;
    Frames(30);
    EXPECT_NEAR(start - Pos(boss).x, c.speed * 0.5f, 0.05f) << "walks left first";
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      minX = std::min(minX, Pos(boss).x);
      maxX = std::max(maxX, Pos(boss).x);
      if (boss.MovingLeft() != wasLeft) ++turns;
      wasLeft = boss.MovingLeft();
      ASSERT_EQ(boss.Render->flipX, !boss.MovingLeft()) << "frame " << i;
    }
    EXPECT_GE(turns, 2);
    EXPECT_NEAR(minX, 2.52f + 0.41f, 0.06f);
    EXPECT_NEAR(maxX, 7.56f - 0.41f, 0.06f);
    EXPECT_TRUE(Hero().IsPlaying());
  }
}

TEST_F(BossesTest, FiveStompsASecondApartKillTheWalkingBossAndWinTheLevelThreeSecondsLater) {
  PlayMap(AsciiMap({"..............", "..............", "..............", "S.............", "##############"}));
  Boss1& boss = Walker("Boss1", {8 * kClassicTileSize, -1.5f});
  boss.MoveSpeed = 0;  // it waits for the hero where it is
  Frames(30);
  // The first stomp is the hero's own: he lands on its head and bounces off higher than off a
  // monster.
  PutHero(Pos(boss).x, Pos(boss).y + 0.44f + 0.6f);
  for (int i = 0; i < 40 && boss.HpLeft() == 5; ++i) Frames(1);
  ASSERT_EQ(boss.HpLeft(), 4);
  EXPECT_FLOAT_EQ(Hero().PlayerRigid->Velocity().y, 8.f);
  EXPECT_EQ(boss.BossAnimator->Current(), "Hit");
  PutHero(0, -1.6f);  // out of its reach: landing on it again this soon would hurt

  struct Stomp {
    float after;  // seconds since the previous try
    bool lands;
    int hpLeft;
  };
  float sinceHit = 0;
  for (const Stomp s : {Stomp{0.5f, false, 4}, Stomp{0.55f, true, 3}, Stomp{1.05f, true, 2}, Stomp{0.4f, false, 2},
                        Stomp{0.7f, true, 1}, Stomp{1.05f, true, 0}}) {
    SCOPED_TRACE(boss.HpLeft());
    Frames(static_cast<int>(s.after * 60.f + 0.5f));
    sinceHit += s.after;
    EXPECT_EQ(boss.CanBeAttack, sinceHit >= 1.f);
    EXPECT_EQ(boss.BossAnimator->Current(), sinceHit >= 1.f ? "Move" : "Hit") << "it blinks while it cannot be hurt";
    EXPECT_EQ(boss.AttackBoss(), s.lands);
    EXPECT_EQ(boss.HpLeft(), s.hpLeft);
    if (s.lands) sinceHit = 0;
  }
  EXPECT_EQ(boss.BossAnimator->Current(), "Die");
  EXPECT_FALSE(boss.BossCollider->Enabled());
  EXPECT_FALSE(boss.Active);
  Frames(70);
  EXPECT_FALSE(boss.AttackBoss()) << "a dead boss takes no more stomps";
  const float y = Pos(boss).y;
  Frames(100);  // 2.83 s after the kill
  EXPECT_FLOAT_EQ(Pos(boss).y, y) << "it lies where it died";
  EXPECT_EQ(world.map->Level, 1);
  EXPECT_TRUE(Hero().IsPlaying());
  Frames(12);
  EXPECT_EQ(world.map->Level, 2) << "the level is complete";
  EXPECT_FALSE(Hero().IsPlaying());
  EXPECT_FALSE(Hero().gameObject().ActiveSelf());
}

// ---------------------------------------------------------------- the scripted boss

TEST_F(BossesTest, ScriptedBossHopsAboutFourAndAHalfUnitsHighEveryThreeSeconds) {
  BossScripts& boss = QuietBoss();
  std::vector<double> landings;
  float top = -100;
  for (int i = 0; i < 60 * 10; ++i) {
    Frames(1);
    if (boss.Hit) landings.push_back(i / 60.0);
    if (landings.size() >= 1) top = std::max(top, Pos(boss).y);
  }
  ASSERT_GE(landings.size(), 3u);
  for (size_t k = 1; k < landings.size(); ++k) EXPECT_NEAR(landings[k] - landings[k - 1], 3.0, 0.1) << k;
  EXPECT_NEAR(top - kArenaFloor, 4.5f, 0.15f);
  EXPECT_NEAR(Pos(boss).x, 10 * kClassicTileSize, 1e-4) << "no patrol at speed 0";
  EXPECT_TRUE(Hero().IsPlaying());
}

TEST_F(BossesTest, ScriptedBossTurnsOnlyWhenTheHeroCrossesIt) {
  BossScripts& boss = QuietBoss();
  EXPECT_TRUE(boss.Render->flipX) << "it starts looking left";
  struct Step {
    const char* hero;
    float dx;  // hero x minus boss x
    bool facesLeft;
  };
  for (const Step s : {Step{"right of it", 3, false}, Step{"still right", 1, false}, Step{"level with it", 0, false},
                       Step{"left of it", -3, true}, Step{"level again", 0, true}, Step{"right again", 2, false}}) {
    SCOPED_TRACE(s.hero);
    // Lifted clear of its body, so that being level with it is not a touch.
    PutHero(Pos(boss).x + s.dx, Pos(boss).y + 6.f);
    Frames(1);
    EXPECT_EQ(boss.FacesLeft(), s.facesLeft);
    EXPECT_EQ(boss.Render->flipX, s.facesLeft);
  }
}

TEST_F(BossesTest, ScriptedBossSleepsWhileTheHeroIsTenOrMoreAway) {
  PlayMap(BossMap({std::string(60, '.'), std::string(60, '.'), std::string(60, '.'),
                   "S" + std::string(18, '.') + "Z" + std::string(40, '.'), std::string(60, '#')}));
  BossScripts& boss = Scripted();
  boss.MoveSpeed = 0;
  // Placed in the air 10.64 right of the hero's start; moved just out of reach on its right (it
  // looks left), the hero does not make it fall from its cell, turn or throw.
  const eng::Vec3 at = Pos(boss);
  PutHero(Pos(boss).x + 10.1f, -1.7f);
  EXPECT_EQ(ShotsThrownOver(120), 0);
  EXPECT_EQ(Pos(boss).x, at.x);
  EXPECT_EQ(Pos(boss).y, at.y);
  EXPECT_TRUE(boss.Render->flipX) << "no turn towards a hero out of reach";
  // Within reach it wakes at once; its attacks keep their 3 s beat from the first one at 0.01 s.
  PutHero(Pos(boss).x + 7.f, -1.7f);  // near enough even at the top of its hops
  Frames(1);
  EXPECT_GT(Pos(boss).y, at.y);
  EXPECT_FALSE(boss.Render->flipX);
  EXPECT_EQ(ShotsThrownOver(55), 0);
  EXPECT_GE(ShotsThrownOver(10), 1) << "the attack at 3.01 s";
}

TEST_F(BossesTest, ScriptedBossThrowsItsFirstAttackAtOnceThenEveryThreeSeconds) {
  PlayMap(BossMap(kArena));
  Scripted().MoveSpeed = 0;
  Hero().SetImmortal(true);  // the shots come his way
  // Each window after an attack is long enough to hold a whole burst.
  EXPECT_GE(ShotsThrownOver(20), 1) << "the first attack at 0.01 s";
  EXPECT_EQ(ShotsThrownOver(155), 0) << "none before 3 s";
  EXPECT_GE(ShotsThrownOver(25), 1);
  EXPECT_EQ(ShotsThrownOver(155), 0);
  EXPECT_GE(ShotsThrownOver(25), 1);
}

TEST_F(BossesTest, StraightShotFliesTowardsTheHeroFromAboveTheBossFeet) {
  struct Case {
    const char* hero;
    float dx;
    float direct;
  };
  for (const Case c : {Case{"on its left", -3, -1}, Case{"on its right", 3, 1}}) {
    SCOPED_TRACE(c.hero);
    BossScripts& boss = QuietBoss();
    Hero().SetImmortal(true);
    PutHero(Pos(boss).x + c.dx, kArenaFloor + 0.02f);
    Frames(1);
    boss.Attack1();
    const auto shots = Shots<BossBullet1>();
    ASSERT_EQ(shots.size(), 1u);
    const eng::Vec3 from = Pos(*shots[0]);
    EXPECT_FLOAT_EQ(from.x, Pos(boss).x);
    EXPECT_FLOAT_EQ(from.y, Pos(boss).y + 0.5f);
    EXPECT_EQ(shots[0]->Direct.x, c.direct);
    Frames(30);
    EXPECT_NEAR(Pos(*shots[0]).x - from.x, c.direct * 2.f, 0.05f) << "4 units per second";
    EXPECT_FLOAT_EQ(Pos(*shots[0]).y, from.y);
  }
}

TEST_F(BossesTest, BurstIsThreeLobbedShotsATenthApartEachThrownTheWayTheBossThenFaces) {
  BossScripts& boss = QuietBoss();
  Hero().SetImmortal(true);
  PutHero(Pos(boss).x - 3, kArenaFloor + 0.02f);
  Frames(1);
  boss.Attack2();
  std::vector<BossBullet2*> order;
  std::vector<int> thrownAt;
  auto look = [&](int frame) {
    for (BossBullet2* s : Shots<BossBullet2>())
      if (std::find(order.begin(), order.end(), s) == order.end()) {
        order.push_back(s);
        thrownAt.push_back(frame);
      }
  };
  look(0);
  ASSERT_EQ(order.size(), 1u) << "the first one at once";
  // The hero crosses it before the second shot: the rest of the burst goes the other way.
  PutHero(Pos(boss).x + 3, kArenaFloor + 0.02f);
  for (int f = 1; f <= 40; ++f) {
    Frames(1);
    look(f);
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_NEAR(thrownAt[1] - thrownAt[0], 6, 1);
  EXPECT_NEAR(thrownAt[2] - thrownAt[1], 6, 1);
  EXPECT_LT(order[0]->Rigid->Velocity().x, 0.f);
  EXPECT_GT(order[1]->Rigid->Velocity().x, 0.f);
  EXPECT_GT(order[2]->Rigid->Velocity().x, 0.f);
  // The level reset collects whatever is still in the air.
  world.map->ResetMap();
  EXPECT_TRUE(Shots<BossBullet2>().empty());
}

TEST_F(BossesTest, TwoKnockOutsFinishTheScriptedBossForExactly3000Points) {
  BossScripts& boss = QuietBoss();
  const int score = Score();
  boss.KillMonsterMode2();
  EXPECT_TRUE(boss.gameObject().ActiveSelf());
  EXPECT_EQ(boss.Mau, 1);
  EXPECT_EQ(Score(), score);
  boss.KillMonsterMode2();
  EXPECT_FALSE(boss.gameObject().ActiveSelf());
  EXPECT_EQ(Score(), score + 3000);
  EXPECT_TRUE(ScoreTextShows("3000"));
  boss.KillMonsterMode2();
  EXPECT_EQ(Score(), score + 3000) << "a blow in the same frame pays nothing more";
}

TEST_F(BossesTest, AfterOneKnockOutTheScriptedBossKeepsAttacking) {
  PlayMap(BossMap(kArena));
  Scripted().MoveSpeed = 0;
  Hero().SetImmortal(true);
  Frames(30);  // past the first attack
  Scripted().KillMonsterMode2();
  EXPECT_GE(ShotsThrownOver(160), 1);
  EXPECT_TRUE(Scripted().gameObject().ActiveSelf());
}

TEST_F(BossesTest, StarHeroKnocksTheScriptedBossOutOnTouch) {
  BossScripts& boss = QuietBoss();
  Settle();
  const int score = Score();
  Hero().SetImmortal(true);
  boss.TransformMonster->SetPosition({HeroX(), HeroY(), 0});
  Frames(3);
  EXPECT_FALSE(boss.gameObject().ActiveSelf());
  EXPECT_EQ(Score(), score + 3000);
  EXPECT_TRUE(Hero().IsPlaying());
}

TEST_F(BossesTest, ScriptedBossHurtsByTouchAndShrugsOffStomps) {
  BossScripts& boss = QuietBoss();
  // Stomped at the top of a hop: nothing happens to it, and the hero bounces off its head.
  while (boss.Sign == 1) Frames(1);
  PutHero(Pos(boss).x, Pos(boss).y + 0.85f);
  Frames(1);
  EXPECT_FLOAT_EQ(Hero().PlayerRigid->Velocity().y, 5.f);
  EXPECT_EQ(boss.Mau, 2);
  EXPECT_TRUE(Hero().IsPlaying());
  // A hero standing where it comes down is hurt.
  PutHero(0, kArenaFloor + 0.02f);
  Settle();
  boss.TransformMonster->SetPosition({HeroX(), HeroY(), 0});
  Frames(3);
  EXPECT_TRUE(Dead());
  EXPECT_EQ(boss.Mau, 2);
}

// ---------------------------------------------------------------- the shots

TEST_F(BossesTest, ShotsGoBackToThePoolWhereTheirFlightEnds) {
  struct Case {
    const char* what;
    const char* templateName;
    bool fromBottom;  // thrown inside the fall-out zone, else beside the hero
    eng::Vec2 offset;
    int maxFrames;
  };
  const Case cases[] = {
      {"straight shot out of the activation zone", "BossBullet1", false, {2.f, 0.5f}, 60 * 7},
      {"straight shot below the level", "BossBullet1", true, {0, 0}, 5},
      {"lobbed shot on the ground", "BossBullet2", false, {2.f, 1.f}, 90},
      {"lobbed shot below the level", "BossBullet2", true, {0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayMap(AsciiMap({std::string(30, '.'), std::string(30, '.'), "S" + std::string(29, '.'), std::string(30, '#')}));
    Settle();
    Hero().SetImmortal(true);
    const eng::Vec3 base = c.fromBottom ? world.map->BottomZone->Position() : eng::Vec3{HeroX(), HeroY(), 0};
    const eng::Vec3 at{base.x + c.offset.x, base.y + c.offset.y, 0};
    eng::GameObject& go = eng::ObjectPool::In(scene()).Spawn(c.templateName, world.map->GameMapTransform, at);
    if (auto* straight = go.GetComponent<BossBullet1>()) straight->Direct = {1, 0, 0};
    if (auto* lobbed = go.GetComponent<BossBullet2>()) lobbed->Init(at.x, at.y, false);
    EXPECT_EQ(go.Tag(), Tags::FireRotate);
    EXPECT_EQ(go.Layer(), Layers::BossShot);
    int frames = 0;
    while (go.ActiveSelf() && frames < c.maxFrames) {
      Frames(1);
      ++frames;
    }
    EXPECT_FALSE(go.ActiveSelf()) << "still flying after " << frames << " frames";
    EXPECT_EQ(go.transform().Parent(), nullptr);
    if (!c.fromBottom) {
      EXPECT_GT(frames, 20) << "not before its flight ends";
    }
  }
}

TEST_F(BossesTest, EitherShotHurtsTheHero) {
  for (const char* shotName : {"BossBullet1", "BossBullet2"}) {
    SCOPED_TRACE(shotName);
    PlayMap(AsciiMap({std::string(20, '.'), std::string(20, '.'), "S" + std::string(19, '.'), std::string(20, '#')}));
    Settle();
    ASSERT_TRUE(Hero().IsPlaying());
    // The straight shot comes flying in from his right; the lobbed one drops on him.
    const bool straight = std::string_view(shotName) == "BossBullet1";
    const eng::Vec3 at{HeroX() + (straight ? 1.5f : 0.f), HeroY() + (straight ? 0.3f : 1.2f), 0};
    eng::GameObject& go = eng::ObjectPool::In(scene()).Spawn(shotName, world.map->GameMapTransform, at);
    if (straight) go.GetComponent<BossBullet1>()->Direct = {-1, 0, 0};
    for (int i = 0; i < 40 && Hero().IsPlaying(); ++i) Frames(1);
    EXPECT_TRUE(Dead());
  }
}

// ---------------------------------------------------------------- the level builder

TEST_F(BossesTest, BuilderSwitchesTheScriptedBossOnWhereTheMapPlacesItAndOffForOtherMaps) {
  eng::LogCapture log;
  PlayMap(BossMap(kArena));
  BossScripts& boss = Scripted();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  ASSERT_TRUE(boss.gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(Pos(boss).x, 10 * kClassicTileSize);
  EXPECT_FLOAT_EQ(Pos(boss).y, -4 * kClassicTileSize);
  EXPECT_EQ(boss.gameObject().Tag(), Tags::Monster);
  EXPECT_FALSE(boss.IsLive);
  EXPECT_TRUE(boss.CanAttack);
  EXPECT_TRUE(boss.IsInvoking("Attack"));

  // Hidden in the middle of a burst: the rest of it is never thrown, nor any later attack.
  boss.Attack2();
  world.map->RemoveBoss();
  EXPECT_FALSE(boss.gameObject().ActiveSelf());
  EXPECT_FALSE(boss.IsInvoking("Attack"));
  Frames(30);
  EXPECT_EQ(Shots<BossBullet2>().size(), 1u);

  // A knock-out is forgotten when a map places it again; a map without it hides it.
  PlayMap(BossMap(kArena));
  boss.KillMonsterMode2();
  PlayMap(BossMap(kArena));
  EXPECT_EQ(boss.Mau, 2);
  EXPECT_TRUE(boss.IsInvoking("Attack"));
  std::vector<std::string> plain = kArena;
  plain[4][10] = '.';
  PlayMap(BossMap(plain));
  EXPECT_FALSE(boss.gameObject().ActiveSelf());
  EXPECT_FALSE(boss.IsInvoking("Attack"));
  // Nor does a map with no monster layer at all.
  PlayMap(BossMap(kArena));
  ASSERT_TRUE(boss.gameObject().ActiveSelf());
  PlayMap(AsciiMap({"..........", "S.........", "##########"}));
  EXPECT_FALSE(boss.gameObject().ActiveSelf());
}

}  // namespace
}  // namespace lumbro::test
