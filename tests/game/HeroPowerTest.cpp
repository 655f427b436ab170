// The hero's size states, what each kind of contact does, damage with its protection, death and
// what follows it, on small fixture maps with stand-in monsters and the real pickups.
#include "GameFixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameEvents.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/GunBullet.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/TienProtect.h"
#include "game/items/Coin.h"
#include "game/items/Loxo.h"
#include "game/items/Mushroom.h"
#include "game/items/Star.h"
#include "game/prefabs/ItemPrefabs.h"
#include "game/ui/UiHelpers.h"

namespace lumbro::test {
namespace {

const std::vector<std::string> kFlat = {std::string(30, '.'),
                                        std::string(30, '.'),
                                        std::string(30, '.'),
                                        std::string(30, '.'),
                                        ".....S" + std::string(24, '.'),
                                        std::string(30, '#')};
// The hero starts over a hole that runs the whole map: nothing stops his fall.
const std::vector<std::string> kHole = {std::string(30, '.'), std::string(30, '.'), ".....S" + std::string(24, '.'),
                                        std::string(30, '.'), std::string(30, '.'), "#" + std::string(28, '.') + "#"};

// The overrides only count, so a hit monster stays in the scene and can be touched again in later
// frames. Tests must read the counters at the right frame or switch the object off.
struct CountingMonster final : MonsterBase {
  int stomped = 0, knockedOut = 0;
  void KillMonsterMode1() override { ++stomped; }
  void KillMonsterMode2() override { ++knockedOut; }
};
struct CountingBoss final : BossBase {
  int attacked = 0;
  bool AttackBoss() override {
    ++attacked;
    return true;
  }
};
struct CountingBullet final : GunBullet {
  int killed = 0;
  void KillGunBulllet() override { ++killed; }
};
// Taking it changes nothing about the hero here. The 1000 points expected in the contact table
// must therefore come from outside this method.
struct CountingMushroom final : Mushroom {
  int taken = 0;
  void PlayerHitMushRoom() override { ++taken; }
};
// The override does not make the hero immortal, so the immortality expected in the contact table
// comes from outside this method as well.
struct CountingStar final : Star {
  int taken = 0;
  void PlayerHitStar() override { ++taken; }
};

class HeroPower : public GameFixture {
 protected:
  void SetUp() override {
    // The base comes first, because the object pool below is looked up in the scene.
    GameFixture::SetUp();
    RegisterItemPrefabs(eng::ObjectPool::In(scene()).Registry());  // the real coins (idempotent)
  }
  void Start(const std::vector<std::string>& rows = kFlat) {
    PlayMap(AsciiMap(rows));
    Settle();
  }
  /// A trigger box of the given layer and tag centred on the hero's body.
  eng::GameObject& Touching(int layer, std::string_view tag, eng::Vec2 offset = {0, 0.3f},
                            eng::Vec2 size = {0.3f, 0.3f}) {
    // The object carries only layer, tag and collider. Tests that need a monster, spring or bullet
    // add that component to the returned reference before running a frame.
    eng::GameObject& go = scene().CreateObject("thing-" + std::string(tag));
    go.SetLayer(layer);
    go.SetTag(std::string(tag));
    // The position is taken from the hero at the time of the call and does not follow him, so move
    // him before calling this. HeroY is at his feet, and the default offset of 0.3 puts the box
    // inside even the small body, which is 0.52 high.
    go.transform().SetPosition({HeroX() + offset.x, HeroY() + offset.y, 0});
    auto& box = go.AddComponent<eng::BoxCollider2D>();
    box.SetSize(size);
    // As a trigger it reports contact without pushing or blocking him.
    box.SetTrigger(true);
    return go;
  }
  eng::GameObject& Spawn(const std::string& templateName, eng::Vec2 offset) {
    // This goes through the pool with a real template, unlike Touching, which builds a bare
    // object.
    return eng::ObjectPool::In(scene()).Spawn(templateName, nullptr, {HeroX() + offset.x, HeroY() + offset.y, 0});
  }
  ManagerController& Mc() { return *world.manager; }
  float Vy() { return Hero().PlayerRigid->Velocity().y; }
  // This is true whenever he is not playing, which also happens when the finish pole takes him
  // over. Where the two must be told apart, look for the "death" event instead.
  bool Dead() { return !Hero().IsPlaying(); }
  eng::Color ButtonTint() { return Hero().btnAttack->GetComponent<eng::UIImage>()->color; }
  eng::Color SkeletonTint() { return Hero().PlayerAnimation()->GetColor(); }
};

// Each object found gets the first rule of the table that matches it; a layer rule comes
// before any tag rule of its row order, and the finish layer shields its object from "Bottom".
TEST_F(HeroPower, ContactTableTakesTheFirstMatchingRule) {
  // One row of the contact table. The preparation runs before the contact frame, coins and score
  // are the changes expected from that frame, and check may be null when there is nothing more to
  // look at.
  struct Case {
    const char* what;
    int layer;
    std::string_view tag;
    std::function<void(eng::GameObject&, PlayerController&)> prepare;
    int coins, score;
    bool dies, immortalAfter;
    std::function<void(eng::GameObject&)> check;
  };
  auto none = [](eng::GameObject&, PlayerController&) {};
  // Builds the preparation step for a monster row. The inner lambda captures the two flags by
  // value because it runs long after this call has returned.
  auto monster = [](bool canAttack, bool immortal) {
    return [=](eng::GameObject& go, PlayerController& hero) {
      go.AddComponent<CountingMonster>().CanAttack = canAttack;
      hero.SetImmortal(immortal);
    };
  };
  const std::vector<Case> cases = {
      {"coin layer before the Bottom tag", Layers::Coin, Tags::Bottom,
       [](eng::GameObject& go, PlayerController&) { go.AddComponent<Coin>(); }, 1, 50, false, false, nullptr},
      {"mushroom", Layers::Item, Tags::Mushroom,
       [](eng::GameObject& go, PlayerController&) { go.AddComponent<CountingMushroom>(); }, 0, 1000, false, false,
       [](eng::GameObject& go) { EXPECT_EQ(go.GetComponent<CountingMushroom>()->taken, 1); }},
      {"star", Layers::Item, Tags::Star,
       [](eng::GameObject& go, PlayerController&) { go.AddComponent<CountingStar>(); }, 0, 2000, false, true,
       [](eng::GameObject& go) { EXPECT_EQ(go.GetComponent<CountingStar>()->taken, 1); }},
      {"monster side hit while standing", Layers::Monster, Tags::Monster, monster(true, false), 0, 0, true, false,
       nullptr},
      {"harmless monster", Layers::Monster, Tags::Monster, monster(false, false), 0, 0, false, false, nullptr},
      {"monster against the star", Layers::Monster, Tags::Monster, monster(true, true), 0, 0, false, true,
       [](eng::GameObject& go) { EXPECT_GE(go.GetComponent<CountingMonster>()->knockedOut, 1); }},
      {"protected hero and a monster", Layers::Monster, Tags::Monster,
       [](eng::GameObject& go, PlayerController& hero) {
         go.AddComponent<CountingMonster>();
         // Protection is switched on directly, so the row does not depend on an earlier hit having
         // granted it.
         hero.SetProteced(true);
       },
       0, 0, false, false, nullptr},
      {"boss hurts even the star hero", Layers::Monster, Tags::Boss,
       [](eng::GameObject&, PlayerController& hero) { hero.SetImmortal(true); }, 0, 0, true, true, nullptr},
      {"fire bar", Layers::Hazard, Tags::FireRotate, none, 0, 0, true, false, nullptr},
      {"fire bar against the star", Layers::Hazard, Tags::FireRotate,
       [](eng::GameObject&, PlayerController& hero) { hero.SetImmortal(true); }, 0, 0, false, true, nullptr},
      {"gun bullet, protected", Layers::GunShot, Tags::GunBullet,
       [](eng::GameObject&, PlayerController& hero) { hero.SetProteced(true); }, 0, 0, false, false, nullptr},
      // The pole takes him over (he stops playing) and pays for the height he caught it at.
      {"finish layer before the Bottom tag", Layers::Finish, Tags::Bottom, none, 0, 100, false, false,
       [](eng::GameObject&) { EXPECT_FALSE(PlayerController::Instance->IsPlaying()); }},
      {"fall-out zone", Layers::Zone, Tags::Bottom, none, 0, 0, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hero().gameObject().SetActive(false);  // drops any after-death sequence of the last case
    Start();
    // Only differences are compared, so whatever the totals were at the start of the case does not
    // matter.
    const int coins = Mc().Coin, score = Mc().Score;
    eng::GameObject& thing = Touching(c.layer, c.tag);
    // Several rows share a tag, for example "Bottom", so the row's index is appended. The lookup
    // after the frame then cannot find an object left by another row.
    const std::string name = thing.Name() + "#" + std::to_string(&c - cases.data());
    thing.SetName(name);
    c.prepare(thing, Hero());
    // Discards the events gathered so far, so that a "death" found below belongs to the contact
    // frame.
    GameEvents::Take();
    // Exactly one frame: an object that stays in place could be met again in a second one and
    // spoil the counts.
    Frames(1);
    EXPECT_EQ(Mc().Coin - coins, c.coins);
    EXPECT_EQ(Mc().Score - score, c.score);
    const std::vector<std::string> events = GameEvents::Take();
    // The event is used rather than Dead(), which would also be true in the finish row, where he
    // stops playing without dying.
    EXPECT_EQ(std::find(events.begin(), events.end(), "death") != events.end(), c.dies);
    EXPECT_EQ(Hero().IsImmortal(), c.immortalAfter);
    // A collected coin from no pool is destroyed: look the object up again, never keep the reference.
    eng::GameObject* still = scene().Find(name);
    // The check is skipped when the object is gone, as it has nothing to inspect.
    if (c.check && still) c.check(*still);
    // Keeps this object from touching the hero in the following cases.
    if (still) still->SetActive(false);
  }
}

TEST_F(HeroPower, SpringBouncesTheHero) {
  Start();
  Touching(Layers::Item, Tags::Loxo).AddComponent<Loxo>();
  Frames(1);
  EXPECT_TRUE(Hero().IsJumping());
  // The tolerance leaves no room for even one frame of gravity, so the speed has to be the full
  // bounce speed when the frame ends.
  EXPECT_NEAR(Vy(), 15.f, 1e-4);
}

TEST_F(HeroPower, TwoCoinsInOneFrameGiveTwoCoinsAndOneHundredPoints) {
  Start();
  const int coins = Mc().Coin, score = Mc().Score;
  // Both coins overlap the body from the start, so they are met in the same frame. At 50 points
  // each, that makes 100.
  Spawn("CoinPrefabs", {-0.1f, 0.25f});
  Spawn("CoinPrefabs", {0.1f, 0.3f});
  Frames(1);
  EXPECT_EQ(Mc().Coin - coins, 2);
  EXPECT_EQ(Mc().Score - score, 100);
  // He stays where the coins were, so a coin that could still be collected would raise the count
  // here.
  Frames(5);
  EXPECT_EQ(Mc().Coin - coins, 2) << "a collected coin is not counted again";
}

TEST_F(HeroPower, SizeStatesSwitchBodyAnimationAndAttackButton) {
  Start();
  const eng::Color dim{1, 1, 1, 0.7f}, lit{1, 1, 1, 1};
  // Checks everything that has to change together: the flags, the button tint, which body is
  // active, which animation and collider are in use, and the body height. No frames are run
  // between the changes below, so each one must take full effect at once.
  auto expectState = [&](bool big, bool canAttack, eng::Color tint) {
    EXPECT_EQ(Hero().IsBig(), big);
    EXPECT_EQ(Hero().CanAttack(), canAttack);
    EXPECT_EQ(ButtonTint(), tint);
    EXPECT_EQ(Hero().BigCenter->gameObject().ActiveSelf(), big);
    EXPECT_EQ(Hero().SmallCenter->gameObject().ActiveSelf(), !big);
    EXPECT_EQ(Hero().PlayerAnimation()->gameObject().Name(), big ? "AnimationBig" : "AnimationSmall");
    EXPECT_EQ(Hero().ColliderTransform(), &(big ? Hero().BigCenter : Hero().SmallCenter)->transform());
    EXPECT_NEAR(Hero().BoundSize().y, big ? 1.0f : 0.52f, 1e-4);
  };
  expectState(false, false, dim);
  Hero().SetBig();
  expectState(true, false, dim);  // a mushroom alone does not light the button
  // The fire item lights it and gives the power; a reset to big keeps both for the next level.
  eng::GameObject& fire = eng::ObjectPool::In(scene()).Spawn("FireItem", nullptr, {HeroX() + 3, HeroY() + 2, 0});
  // The item is spawned three units to the side and two above him, out of reach, and its handler
  // is called directly. Only the pickup's effect is tested, not the contact.
  fire.GetComponent<Mushroom>()->PlayerHitMushRoom();
  expectState(true, true, lit);
  Hero().ResetPlayer(true);
  expectState(true, true, lit);
  Hero().SetSmall();
  expectState(false, false, dim);
  // Brings him back to full fire power first, so that the reset to small has something to clear.
  Hero().SetBig();
  Hero().SetFire();
  Hero().ResetPlayer(false);
  expectState(false, false, dim);
}

TEST_F(HeroPower, BigHeroShrinksAndIsProtectedForThreeSecondsBlinking) {
  Start();
  Hero().SetBig();
  Touching(Layers::Hazard, Tags::FireRotate);  // stays there: the hero keeps touching it
  Frames(1);
  EXPECT_FALSE(Hero().IsBig());
  EXPECT_TRUE(Hero().IsProteced());
  EXPECT_FALSE(Dead());
  // The set keeps one entry per distinct tint, so comparing it with two pairs proves that both
  // appeared and that no third one did.
  std::set<std::pair<float, float>> tints;  // (green, alpha) seen while protected
  // These 175 frames make about 2.92 s, just short of the three seconds of protection. The ten
  // frames after the checks bring it to 185, about 3.08 s, so the protection must end in between.
  for (int i = 0; i < 175; ++i) {
    Frames(1);
    tints.insert({SkeletonTint().g, SkeletonTint().a});
  }
  EXPECT_FALSE(Dead()) << "2.9 s later he still passes through the fire bar";
  EXPECT_TRUE(Hero().IsProteced());
  EXPECT_EQ(tints, (std::set<std::pair<float, float>>{{0.5f, 0.5f}, {1.f, 1.f}})) << "blinks white and grey";
  Frames(10);
  EXPECT_FALSE(Hero().IsProteced());
  EXPECT_TRUE(Dead()) << "protection over, the next contact kills the small hero";
  EXPECT_EQ(Hero().PlayerAnimation()->Current(), "chet");
  // Once he is dead neither body is active, whichever size he had.
  EXPECT_FALSE(Hero().SmallCenter->gameObject().ActiveSelf());
  EXPECT_FALSE(Hero().BigCenter->gameObject().ActiveSelf());
}

TEST_F(HeroPower, BossShrinksABigHeroThenKillsHimTheNextFrame) {
  Start();
  Hero().SetBig();
  // Read before the first contact: the comparison at the end shows that shrinking costs no life
  // and that dying costs exactly one.
  const int lives = Mc().Live;
  Touching(Layers::Monster, Tags::Boss);
  Frames(1);
  EXPECT_FALSE(Hero().IsBig());
  EXPECT_TRUE(Hero().IsProteced());
  EXPECT_FALSE(Dead());
  Frames(1);
  EXPECT_TRUE(Dead()) << "the boss ignores protection";
  EXPECT_EQ(Mc().Live, lives - 1);
}

TEST_F(HeroPower, StompKillsAndRebounds) {
  // The same jump is made twice, and only the monster's NotForceToPlayer flag differs.
  for (const bool notForce : {false, true}) {
    SCOPED_TRACE(notForce ? "NotForceToPlayer" : "rebound");
    Hero().gameObject().SetActive(false);
    Start();
    // A monster level with the hero, so he jumps up through it and comes down on it.
    eng::GameObject& go = Touching(Layers::Monster, Tags::Monster, {0, 0.2f}, {0.4f, 0.4f});
    auto& m = go.AddComponent<CountingMonster>();
    m.NotForceToPlayer = notForce;
    m.CanAttack = false;  // standing in it must not hurt before the jump
    Frames(10);
    EXPECT_EQ(m.stomped, 0) << "a grounded hero does not stomp what he stands in";
    // Armed only now, just before the jump, so that the rise through the monster is tested against
    // one that could hurt him.
    m.CanAttack = true;
    Press(eng::Key::Space);
    // The wait ends in the frame of the stomp, so the vertical speed below is read before gravity
    // changes it. The 120-frame cap keeps a missed stomp from looping forever.
    int frames = 0;
    while (m.stomped == 0 && frames++ < 120) Frames(1);
    ASSERT_EQ(m.stomped, 1);
    EXPECT_FALSE(Dead()) << "rising through a monster's side is not a hit";
    if (notForce) {
      // With the flag set he gets no rebound and simply keeps falling; otherwise his speed is set
      // to exactly 5.
      EXPECT_LT(Vy(), 0.f);
    } else {
      EXPECT_FLOAT_EQ(Vy(), 5.f);
    }
    // The next round builds its own monster, so this one must not be met again.
    go.SetActive(false);
  }
}

TEST_F(HeroPower, StompOnGunBulletAndBossBouncesHigher) {
  Start();
  // He is given a downward speed and then lifted two units, so he arrives at the bullet falling,
  // as a stomp needs.
  Hero().PlayerRigid->SetVelocity({0, -1});
  Hero().PlayerTransform->SetPosition({HeroX(), HeroY() + 2.f, 0});
  // Created after the lift, because Touching places it relative to where he is now. The box spans
  // from 0.35 to 0.05 below his feet, so he drops onto it.
  auto& bullet = Touching(Layers::GunShot, Tags::GunBullet, {0, -0.2f}).AddComponent<CountingBullet>();
  for (int i = 0; i < 60 && bullet.killed == 0; ++i) Frames(1);
  EXPECT_EQ(bullet.killed, 1);
  EXPECT_FLOAT_EQ(Vy(), 8.f);
  bullet.gameObject().SetActive(false);
  // With the bullet switched off, a second and a half lets the first bounce play out before he is
  // lifted again for the boss.
  Frames(90);
  Hero().PlayerTransform->SetPosition({HeroX(), HeroY() + 2.f, 0});
  auto& boss = Touching(Layers::Monster, Tags::Boss, {0, -0.2f}).AddComponent<CountingBoss>();
  for (int i = 0; i < 60 && boss.attacked == 0; ++i) Frames(1);
  EXPECT_EQ(boss.attacked, 1);
  // The same rebound of 8 as from the bullet, against 5 from an ordinary monster.
  EXPECT_FLOAT_EQ(Vy(), 8.f);
}

// The whole road of a death in the classic mode with the last life: no advert is ever ready on
// the desktop, so even with the continue offer allowed it ends on the game-over panel.
TEST_F(HeroPower, FallingOutDiesAndEndsOnTheGameOverPanel) {
  // The map is loaded without Settle, since there is no floor for him to come to rest on.
  PlayMap(AsciiMap(kHole));
  Mc().Live = 1;
  Mc().CanShowAds = true;
  // Limits the fall to five seconds, so a zone that fails to kill him ends in the assertion below
  // instead of an endless loop.
  int frames = 0;
  while (!Dead() && frames++ < 300) Frames(1);
  ASSERT_TRUE(Dead()) << "the fall-out zone under the level kills";
  EXPECT_EQ(Hero().PlayerAnimation()->Current(), "chet");
  EXPECT_NEAR(Vy(), 5.f, 0.2f) << "the death hop";
  EXPECT_EQ(Mc().Live, 0);
  // The page is dereferenced from here on, so a missing one has to stop the test now.
  ASSERT_NE(world.page, nullptr);
  Frames(132);  // 2.2 s
  EXPECT_FALSE(world.page->GameoverPopop->ActiveSelf());
  EXPECT_TRUE(Hero().gameObject().ActiveSelf());
  // In total 140 frames, about 2.33 s. The panel was still closed at 2.2 s, so it has to open in
  // between.
  Frames(8);  // past 2.3 s
  EXPECT_TRUE(world.page->GameoverPopop->ActiveSelf());
  EXPECT_TRUE(world.page->ClassicGameover->ActiveSelf()) << "the game-over banner of the last life";
  EXPECT_FALSE(Hero().gameObject().ActiveSelf());
}

TEST_F(HeroPower, TimeRunningOutKillsEvenABigHero) {
  Start();
  Hero().SetBig();
  // Shortens the level to its last second instead of waiting through the whole countdown.
  Mc().TimePlay = 1;
  // The counter needs up to 60 frames to go from 1 to 0; 70 leaves a little slack.
  for (int i = 0; i < 70 && Mc().TimePlay > 0; ++i) Frames(1);
  ASSERT_EQ(Mc().TimePlay, 0);
  // Together with the four frames below this brackets the one-second delay: 58 frames are about
  // 0.97 s and 62 are about 1.03 s.
  Frames(58);
  EXPECT_FALSE(Dead()) << "a whole second showing 0";
  Frames(4);
  EXPECT_TRUE(Dead());
  EXPECT_TRUE(Hero().IsBig()) << "time-out death skips the shrinking";
  EXPECT_EQ(Hero().PlayerAnimation()->Current(), "chet");
}

}  // namespace
}  // namespace lumbro::test
