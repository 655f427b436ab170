// The hero's fire: the throw and its guard, and the fire ball's flight (hops, ledges, walls,
// targets) on small fixture maps with real walkers and stand-ins for the other targets.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/GunBullet.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/PlayerBullet.h"
#include "game/items/BasicItem.h"
#include "game/items/Mushroom.h"
#include "game/prefabs/HazardPrefabs.h"
#include "game/ui/SoundController.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

/// AsciiMap plus 'a' a plain walker (Monster 19) and 'H' a hidden coin box (Item 17: a trigger
/// on the box layer until the hero finds it).
std::string FireMap(std::vector<std::string> rows) {
  return AsciiMapWithLayers(std::move(rows), {{'H', 17}}, {{'a', 19}});
}

// Stands in for a boss and counts the calls of AttackBoss, so a test can tell a ball that merely
// goes out at the boss from one that hurts him.
struct CountingBoss final : BossBase {
  int attacked = 0;
  bool AttackBoss() override {
    ++attacked;
    return true;
  }
};
// The same for a gun bullet: the override only counts, so the target stays in place and a kill
// shows up as a number the test can read.
struct CountingGunBullet final : GunBullet {
  int killed = 0;
  void KillGunBulllet() override { ++killed; }
};

float X(const PlayerBullet& b) { return b.BulletTransform->Position().x; }
float Y(const PlayerBullet& b) { return b.BulletTransform->Position().y; }
eng::Vec2 V(const PlayerBullet& b) { return b.BulletRigidbody->Velocity(); }
// The x of a column's centre. Tiles are centred on multiples of their size, so half a tile is
// added for a column's right edge and subtracted for its left one.
float Cx(int column) { return static_cast<float>(column) * kClassicTileSize; }

// Runs each test on a map built by FireMap. The helpers look for balls and effects among the
// direct children of the map's transform, and skip inactive ones because a pooled object may still
// hang there after use.
class Fire : public GameFixture {
 protected:
  /// Plays the map, lets the hero stand, and gives him fire the way the game does: two fire
  /// items, the first of which only makes him big.
  void Start(const std::vector<std::string>& rows, bool withFire = true) {
    PlayMap(FireMap(rows));
    Settle();
    if (withFire)
      for (int i = 0; i < 2; ++i) {
        // The item appears 3 units above him and is collected by a direct call, so getting fire
        // does not depend on a touch.
        eng::GameObject& item =
            eng::ObjectPool::In(scene()).Spawn("FireItem", world.map->GameMapTransform, {HeroX(), HeroY() + 3, 0});
        item.GetComponent<Mushroom>()->PlayerHitMushRoom();
      }
    Frames(15);  // the grown body settles; the fire items shrink away
    // Checked in both directions: without the items he must not be able to attack. A failing
    // ASSERT leaves only Start, which is also why Start has to return void.
    ASSERT_EQ(Hero().CanAttack(), withFire);
  }
  /// The fire balls in play (flying or fading).
  std::vector<PlayerBullet*> Balls() {
    std::vector<PlayerBullet*> balls;
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf())
        if (auto* b = child->gameObject().GetComponent<PlayerBullet>()) balls.push_back(b);
    return balls;
  }
  // Returns a reference, so it cannot use ASSERT. With no ball in play, at(0) throws and the test
  // fails there instead of reading past an empty list.
  PlayerBullet& OnlyBall() {
    std::vector<PlayerBullet*> balls = Balls();
    EXPECT_EQ(balls.size(), 1u);
    return *balls.at(0);
  }
  int Live(const std::string& templateName) {
    int n = 0;
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      n += child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == templateName;
    return n;
  }
  /// Frames until the ball stops (at most n); false if it never does.
  bool UntilStopped(const PlayerBullet& ball, int n = 180) {
    // IsActive drops when the ball goes out, while its object stays active until the flames have
    // faded. Waiting for the object instead would report the stop half a second late. The default
    // of 180 frames is 3 seconds.
    for (int i = 0; i < n && ball.IsActive; ++i) Frames(1);
    return !ball.IsActive;
  }
  // Compares clip pointers over the controller's sources. A missing controller or an unset clip
  // gives false, so the caller's expectation fails rather than the test crashing.
  static bool Playing(const eng::AudioClip* clip) {
    const SoundController* s = SoundController::Instance;
    if (!s || !clip) return false;
    for (const eng::AudioPlayer* p : s->Sources)
      if (p->clip == clip && p->IsPlaying()) return true;
    return false;
  }
  int Score() { return world.manager->Score; }
};

// The hero starts on column 15 of 40 with nothing but air beside him: 8.4 units to the left edge
// and 13.4 to the right. The 4 units of flight measured below fit in either direction.
const std::vector<std::string> kOpen = {std::string(40, '.'), std::string(40, '.'),
                                        std::string(15, '.') + "S" + std::string(24, '.'), std::string(40, '#')};

TEST_F(Fire, ThrowLeavesHisHandsTheWayHeFacesAtEightUnitsPerSecond) {
  struct Case {
    const char* what;
    bool facingLeft;
    std::function<void()> attack;
  } cases[] = {
      {"facing right, left control", false, [this] { Press(eng::Key::LCtrl); }},
      {"facing left, right control", true, [this] { Press(eng::Key::RCtrl); }},
      {"the touch button", false,
       [this] {
         Hero().ButtonFireEnter();
         Frames(1);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start(kOpen);
    if (k.facingLeft) {
      Hold(eng::Key::Left);
      Frames(2);
      Hold(eng::Key::Left, false);
      Frames(40);  // coasts to a stop, still facing left
    }
    ASSERT_EQ(Hero().FacingLeft(), k.facingLeft);
    // Read after he has come to rest and before the attack, because the ball's starting point is
    // compared with it to within 0.001.
    const eng::Vec3 hero = Hero().PlayerTransform->Position();
    k.attack();
    PlayerBullet& ball = OnlyBall();
    EXPECT_NEAR(X(ball), hero.x, 1e-3f);
    EXPECT_NEAR(Y(ball), hero.y + 0.3f, 1e-3f);
    EXPECT_EQ(Hero().PlayerAnimation()->Current(), "ban");
    EXPECT_TRUE(Playing(SoundController::Instance->Fire));
    const float sign = k.facingLeft ? -1.f : 1.f;
    EXPECT_EQ(ball.Direct.x, sign);
    // Measuring starts one frame after the throw, once the ball is in flight, so the start itself
    // does not shorten the distance.
    Frames(1);
    const float x0 = X(ball);
    Frames(30);
    EXPECT_NEAR(V(ball).x, 8.f * sign, 1e-3f);
    // 30 frames at 8 units per second make 4 units. The tolerance of 0.2 leaves room for one
    // physics step more or less, which is 8 * 0.02 = 0.16.
    EXPECT_NEAR(X(ball) - x0, 4.f * sign, 0.2f) << "half a second of flight";
    EXPECT_TRUE(ball.IsActive);
  }
}

TEST_F(Fire, OneThrowPerFifthOfASecondAndTheIdlePoseWaitsForIt) {
  Start(kOpen);
  Press(eng::Key::LCtrl);
  Press(eng::Key::LCtrl);
  EXPECT_EQ(Balls().size(), 1u) << "the next frame";
  Frames(8);
  EXPECT_EQ(Hero().PlayerAnimation()->Current(), "ban") << "no idle pose while the throw lasts";
  Press(eng::Key::LCtrl);
  EXPECT_EQ(Balls().size(), 1u) << "0.18 s after the throw";
  // These frames carry him past the 0.2 s guard, so the attack state ends and the idle pose may
  // return before the next throw is tried.
  Frames(3);
  EXPECT_FALSE(Hero().IsAttacking());
  EXPECT_EQ(Hero().PlayerAnimation()->Current(), "nghi");
  Press(eng::Key::LCtrl);
  EXPECT_EQ(Balls().size(), 2u) << "0.25 s after";
  // Balls in flight are not limited; the level reset takes them all back.
  Frames(13);
  // The 13 frames before this are about 0.22 s, just over the guard. The two earlier balls are
  // still flying, which makes this the third.
  Press(eng::Key::LCtrl);
  EXPECT_EQ(Balls().size(), 3u);
  world.map->ResetMap();
  EXPECT_TRUE(Balls().empty());
}

TEST_F(Fire, HopsAlongTheFloorFallsOffLedgesAndLeavesThroughTheBottom) {
  // The upper floor ends at column 9; the lower one, two tiles down, at column 29; then nothing.
  Start({std::string(40, '.'), std::string(40, '.'), ".S" + std::string(38, '.'),
         std::string(10, '#') + std::string(30, '.'), std::string(40, '.'),
         std::string(30, '#') + std::string(10, '.')});
  // The standing hero's y serves as the height of the floor under him. The lower floor is two
  // tiles of 0.56 further down, so 1.12 below it.
  const float upperFloor = HeroY(), lowerFloor = upperFloor - 2 * kClassicTileSize;
  // The right edges of the last floor tiles: 9 * 0.56 + 0.28 = 5.32 for the upper floor and 29 *
  // 0.56 + 0.28 = 16.52 for the lower one.
  const float upperEnd = Cx(9) + kClassicTileSize / 2, lowerEnd = Cx(29) + kClassicTileSize / 2;
  Press(eng::Key::LCtrl);
  PlayerBullet& ball = OnlyBall();
  const eng::GameObject& go = ball.gameObject();
  Frames(1);  // its first flight step
  int upperHops = 0, lowerHops = 0;
  float hopFrom = 0, highest = -1e9f, worstRise = 0, minY = 1e9f;
  float previousVy = 0, lastX = 0;
  // Ends when the ball's object is switched off. The limit of 600 frames, 10 seconds, only keeps a
  // ball that never leaves from hanging the test.
  for (int i = 0; i < 600 && go.ActiveSelf(); ++i) {
    EXPECT_NEAR(V(ball).x, 8.f, 1e-3f) << "frame " << i << ": the same speed on floors, in hops and over the gap";
    const float vy = V(ball).y;
    // A hop shows as the vertical speed rising through 3.9, just under the hop speed of 4. The
    // previous value is needed because a frame is shorter than a physics step, so two frames can
    // show the same speed and would count one hop twice.
    if (vy > 3.9f && previousVy < 3.9f) {
      // A hop starts: the last one's height was reached on the way.
      if (hopFrom != 0) worstRise = std::max(worstRise, std::fabs(highest - hopFrom - 0.29f));
      // Zero in hopFrom means no hop has begun yet. From here on highest is measured afresh, and
      // the rise is judged when the next hop starts, so the final fall out of the level is not
      // judged.
      hopFrom = Y(ball);
      highest = hopFrom;
      (X(ball) < upperEnd ? upperHops : lowerHops) += 1;
      const float floor = X(ball) < upperEnd ? upperFloor : lowerFloor;
      // The ball's position is its centre, so at the start of a hop it should be one radius above
      // the floor it left.
      EXPECT_NEAR(Y(ball) - floor, ball._radius, 0.05f) << "hops from the floor, frame " << i;
    }
    highest = std::max(highest, Y(ball));
    minY = std::min(minY, Y(ball));
    previousVy = vy;
    // Kept on every frame because the position is of no use once the ball has gone back to its
    // pool.
    lastX = X(ball);
    Frames(1);
  }
  // From x 0.56 the ball has at most 4.76 units of upper floor, about 0.6 s, but up to 11.2 units
  // of the lower one, about 1.4 s. Hence the higher count expected there.
  EXPECT_GE(upperHops, 2);
  EXPECT_GE(lowerHops, 3);
  // Hop speed 4 under gravity scale 2.5 rises 0.29 between physics steps of 0.02 s.
  EXPECT_LT(worstRise, 0.04f);
  EXPECT_FALSE(go.ActiveSelf()) << "fallen out of the level, back in its pool";
  EXPECT_GT(lastX, lowerEnd);
  // The last height seen must be near the bottom zone, which shows that the ball left by falling
  // and did not vanish in mid-air.
  EXPECT_LT(minY, world.map->BottomZone->Position().y + 0.5f);
}

TEST_F(Fire, StopsAtAWallThroughTriggersAndGoesAwayHalfASecondLater) {
  // Hidden boxes (triggers until the hero finds them) on the way, the last one against the wall.
  Start({std::string(20, '.'), std::string(20, '.'), ".S....H...H#" + std::string(8, '.'), std::string(20, '#')});
  std::vector<BasicBox*> hidden;
  for (eng::Transform* child : world.map->GameMapTransform->Children())
    if (child->gameObject().TemplateName() == "CoinBoxHidden")
      hidden.push_back(child->gameObject().GetComponent<BasicBox>());
  ASSERT_EQ(hidden.size(), 2u);
  for (const BasicBox* box : hidden) ASSERT_TRUE(box->gameObject().GetComponent<eng::Collider2D>()->IsTrigger());
  Press(eng::Key::LCtrl);
  PlayerBullet& ball = OnlyBall();
  ASSERT_TRUE(UntilStopped(ball)) << "a trigger in front of the wall does not hide it";
  // The wall's left face is at 11 * 0.56 - 0.28 = 5.88, while the hidden box in front of it begins
  // at 5.32. A ball put out by that box would rest 0.56 further left, outside the 0.2 allowed
  // below.
  const float wall = Cx(11) - kClassicTileSize / 2;
  EXPECT_LT(X(ball), wall);
  EXPECT_GT(X(ball), wall - ball._radius - 0.2f) << "at the wall, not at a hidden box";
  for (const BasicBox* box : hidden) {
    EXPECT_TRUE(box->gameObject().GetComponent<eng::Collider2D>()->IsTrigger());
    EXPECT_FALSE(box->IsActived) << "the ball does not find hidden boxes";
  }
  EXPECT_EQ(V(ball).x, 0.f);
  EXPECT_EQ(V(ball).y, 0.f);
  // Gravity has to be off as well as the speed, or the ball would sink while its flames fade.
  EXPECT_EQ(ball.BulletRigidbody->GravityScale(), 0.f);
  EXPECT_FALSE(ball.Render->gameObject().ActiveSelf());
  EXPECT_FALSE(ball.FlameLoops());
  const eng::Vec2 at{X(ball), Y(ball)};
  // 27 frames are 0.45 s, still inside the fade; the 5 further ones below make 0.53 s, just past
  // it.
  Frames(27);
  EXPECT_TRUE(ball.gameObject().ActiveSelf()) << "its flames fade for 0.5 s";
  EXPECT_NEAR(X(ball), at.x, 1e-3f) << "and stays where it stopped";
  EXPECT_NEAR(Y(ball), at.y, 1e-3f);
  Frames(5);
  EXPECT_FALSE(ball.gameObject().ActiveSelf());
  EXPECT_TRUE(Balls().empty());
  // Back from the pool it flies again.
  Press(eng::Key::LCtrl);
  PlayerBullet& again = OnlyBall();
  // The pool hands out the same object again, so whatever the stop switched off (sprite, flames,
  // gravity) must have been restored by the new throw.
  EXPECT_EQ(&again, &ball);
  EXPECT_TRUE(again.IsActive && again.FlameLoops() && again.Render->gameObject().ActiveSelf());
  EXPECT_EQ(again.BulletRigidbody->GravityScale(), 2.5f);
  Frames(2);
  EXPECT_NEAR(V(again).x, 8.f, 1e-3f);
}

TEST_F(Fire, KnocksOutTheFirstMonsterInTheWayForThirtyPoints) {
  Start({std::string(20, '.'), std::string(20, '.'), ".S.......a..a" + std::string(7, '.'), std::string(20, '#')});
  std::vector<MonsterBase*> monsters;
  for (eng::Transform* child : world.map->GameMapTransform->Children())
    if (auto* m = child->gameObject().GetComponent<MonsterBase>()) monsters.push_back(m);
  ASSERT_EQ(monsters.size(), 2u);
  // The order of the map's children need not follow the columns, so the pair is sorted to make
  // index 0 the walker nearer the hero.
  if (monsters[0]->TransformMonster->Position().x > monsters[1]->TransformMonster->Position().x)
    std::swap(monsters[0], monsters[1]);
  const int score = Score();
  Press(eng::Key::LCtrl);
  PlayerBullet& ball = OnlyBall();
  ASSERT_TRUE(UntilStopped(ball, 90));
  EXPECT_FALSE(monsters[0]->IsLive);
  EXPECT_TRUE(monsters[1]->IsLive) << "only the first";
  EXPECT_EQ(Score(), score + 30);
  EXPECT_EQ(Live("PlayerBulletKillMonsterEffect"), 1);
  EXPECT_LT(std::fabs(X(ball) - monsters[0]->TransformMonster->Position().x), 0.6f);
  EXPECT_FALSE(ball.Render->gameObject().ActiveSelf());
  // Waits out the fade to show that a ball which has stopped does not go on to hit the second
  // walker or score again.
  Frames(32);
  EXPECT_TRUE(Balls().empty());
  EXPECT_TRUE(monsters[1]->IsLive);
  EXPECT_EQ(Score(), score + 30);
}

TEST_F(Fire, OtherTargetsOnlyPutTheBallOut) {
  struct Case {
    const char* what;
    int layer;
    std::string_view tag;
    std::function<std::function<int()>(eng::GameObject&)> prepare;  // gives the count of hits it took
  } cases[] = {
      {"boss", Layers::Monster, Tags::Boss,
       [](eng::GameObject& go) -> std::function<int()> {
         auto* boss = &go.AddComponent<CountingBoss>();
         return [boss] { return boss->attacked; };
       }},
      {"gun bullet", Layers::GunShot, Tags::GunBullet,
       [](eng::GameObject& go) -> std::function<int()> {
         auto* bullet = &go.AddComponent<CountingGunBullet>();
         return [bullet] { return bullet->killed; };
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start(kOpen);
    eng::GameObject& target = scene().CreateObject(std::string("target-") + k.what, world.map->GameMapTransform);
    target.SetLayer(k.layer);
    target.SetTag(std::string(k.tag));
    // The target is centred at the throw height, 2 units ahead, which the ball covers in about a
    // quarter of a second. The 60 frames allowed below are ample.
    target.transform().SetPosition({HeroX() + 2.f, HeroY() + 0.3f, 0});
    auto& box = target.AddComponent<eng::BoxCollider2D>();
    box.SetSize({0.4f, 0.6f});
    box.SetTrigger(true);
    const std::function<int()> hits = k.prepare(target);
    const int score = Score();
    Press(eng::Key::LCtrl);
    PlayerBullet& ball = OnlyBall();
    ASSERT_TRUE(UntilStopped(ball, 60));
    EXPECT_LT(X(ball), HeroX() + 2.f);
    // The ball goes out at the target but none of its hit methods is called, and neither score nor
    // kill effect follows.
    EXPECT_EQ(hits(), 0);
    EXPECT_TRUE(target.ActiveSelf());
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(Live("PlayerBulletKillMonsterEffect"), 0);
  }
}

// Hazards are not targets: a ball flies on through spikes, a fire chain and a trap area, and is
// still flying well past them.
TEST_F(Fire, FliesThroughHazards) {
  struct Case {
    const char* what;
    const char* templateName;  // null: a trap area made from a plain box
  } cases[] = {{"spikes", "BayChong"}, {"fire chain", "FireRotate"}, {"trap area", nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start(kOpen);
    const eng::Vec3 at{HeroX() + 2.f, HeroY() + kClassicTileSize * 0.5f, 0};
    eng::GameObject* hazard = nullptr;
    if (k.templateName) {
      hazard = &eng::ObjectPool::In(scene()).Spawn(k.templateName, world.map->GameMapTransform, at);
    } else {
      hazard = &scene().CreateObject("area", world.map->GameMapTransform);
      hazard->transform().SetPosition(at);
      // Centred 0.28 above the floor and 1.2 high, the area reaches from 0.32 below the floor to
      // 0.88 above it, so a ball thrown at 0.3 has to cross it.
      hazard->AddComponent<eng::BoxCollider2D>().SetSize({0.6f, 1.2f});
      MakeTrapArea(*hazard);
    }
    Press(eng::Key::LCtrl);
    PlayerBullet& ball = OnlyBall();
    // Stops early if the ball goes out, so the checks below tell that from a pass. The 3.5 units
    // to the far mark take about 0.44 s of the 1 s allowed.
    for (int i = 0; i < 60 && ball.IsActive && X(ball) < at.x + 1.5f; ++i) Frames(1);
    EXPECT_TRUE(ball.IsActive);
    EXPECT_GT(X(ball), at.x + 1.5f);
    EXPECT_TRUE(hazard->ActiveSelf());
  }
}

TEST_F(Fire, NoThrowWithoutFirePowerOrWhileHisControlsAreTaken) {
  // The first two heroes lack fire altogether. The last two have it, as Start checks, so there
  // only their state can refuse the throw.
  struct Case {
    const char* what;
    bool withFire;
    std::function<void(PlayerController&)> prepare;
  } cases[] = {
      {"small hero", false, [](PlayerController&) {}},
      {"big hero without fire", false, [](PlayerController& h) { h.SetBig(); }},
      {"a scripted walk", true, [](PlayerController& h) { h.StartSlip(); }},
      {"dying", true, [](PlayerController& h) { h.Kill(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Start(kOpen, k.withFire);
    k.prepare(Hero());
    Press(eng::Key::LCtrl);
    // Tries the attack by direct call as well as by key, so the refusal must hold for both. A
    // refused throw must also leave no attack state or throwing pose behind.
    Hero().PlayerAttack();
    EXPECT_TRUE(Balls().empty());
    EXPECT_FALSE(Hero().IsAttacking());
    EXPECT_NE(Hero().PlayerAnimation()->Current(), "ban");
  }
}

}  // namespace
}  // namespace lumbro::test
