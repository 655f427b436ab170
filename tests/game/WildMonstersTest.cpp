// The special monsters in a real game scene: the pipe plant and its hit zone, the bouncing
// walker, the bobbing flyer, the fish spawner and its fish, the flyer that drops walkers; and a
// level of them left running for an hour.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/enemies/Monster1.h"
#include "game/enemies/Monster4.h"
#include "game/enemies/Monster4Detect.h"
#include "game/enemies/Monster5.h"
#include "game/enemies/Monster6.h"
#include "game/enemies/Monster8.h"
#include "game/enemies/Monster9.h"
#include "game/enemies/SpawnFish.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

// Rows count downwards and cells are placed by their centre: row r lies at y = -r * kTile, so a
// row's top is half a tile above that.
constexpr float kTile = kClassicTileSize;
// Ground in row 3 of the fixtures: its top, where the hero and walkers stand.
constexpr float kGroundTop = -3 * kTile + kTile * 0.5f;

// Flat ground with the hero at column 1, leaving the columns to his right free for whatever a test
// places.
const std::vector<std::string> kField = {
    "..............................",
    "..............................",
    ".S............................",
    "##############################",
};

// Tests here place a monster by hand into a running level, which lets them pick the cell and the
// moment. The builder's own placing is tested separately further down.
class WildMonstersTest : public GameFixture {
 protected:
  /// A copy of the template in cell (c, r) under the map root, as the builder places one.
  eng::GameObject& Place(const char* name, int c, int r) {
    // Uses the same cell-to-position rule as kGroundTop. Rows may be negative, which puts the copy
    // above the map's top row.
    return eng::ObjectPool::In(scene()).Spawn(name, world.map->GameMapTransform, {c * kTile, -r * kTile, 0}, false);
  }
  // Searches the children as well, so it works whether the kind's component sits on the template's
  // root or on a part below it.
  template <class Kind>
  Kind& PlaceKind(const char* name, int c, int r) {
    Kind* kind = Place(name, c, r).GetComponentInChildren<Kind>();
    EXPECT_NE(kind, nullptr) << name;
    return *kind;
  }
  // Clears the velocity too, or a fall or run from before the move would carry him off the chosen
  // spot.
  void PutHero(float x, float y = kGroundTop) {
    Hero().PlayerTransform->SetPosition({x, y, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
  }
  int Score() { return ManagerController::Instance->Score; }
  /// Active copies of a template under the map root.
  int Live(const char* templateName) {
    // Looks at direct children of the map root and compares the template's name, so a copy counts
    // whatever its object is called.
    int n = 0;
    for (const eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == templateName) ++n;
    return n;
  }
  float CameraX() { return world.camera->transform().Position().x; }
};

// ---------------------------------------------------------------- the pipe plant

class PlantTest : public WildMonstersTest {
 protected:
  /// The plant in the cell above the ground at column 12 (its foot on the ground's top, so the
  /// ground hides it like a pipe would); returns once the activation zone has woken it.
  Monster4& Plant() {
    // Plays the map afresh on each call, so a loop that calls Plant() once per case starts with a
    // new level and a newly placed plant.
    PlayMap(AsciiMap(kField));
    Settle();
    Monster4& plant = PlaceKind<Monster4>("Monster4", 12, 2);
    // Waking takes a few frames to come through, so it is polled; the tests' timings count from
    // here.
    for (int i = 0; i < 5 && !plant.IsAwake(); ++i) Frames(1);
    EXPECT_TRUE(plant.IsAwake());
    return plant;
  }
  // Height above the hidden position, which lies kRise below the raised one: 0 is fully hidden,
  // kRise fully up.
  static float Raised(const Monster4& plant) {
    return plant.AttackTransform->LocalPosition().y - (plant.RaisedPosition().y - Monster4::kRise);
  }
  // The hit zone sits on the part that moves, so it goes up and down with the plant.
  static Monster4Detect& Zone(const Monster4& plant) {
    return *plant.AttackTransform->gameObject().GetComponent<Monster4Detect>();
  }
  static float PlantX(const Monster4& plant) { return plant.AttackTransform->Position().x; }
  /// Seconds until the plant starts to rise (at most limit).
  float UntilRise(const Monster4& plant, float limit) {
    // Gives 0 if the plant is already up and about limit if it did not rise in time, so a caller
    // that checks the result needs a limit above the time it expects.
    int frames = 0;
    while (Raised(plant) < 0.01f && frames < limit * 60) {
      Frames(1);
      ++frames;
    }
    return static_cast<float>(frames) * kFrame;
  }
};

TEST_F(PlantTest, RisesThreeSecondsAfterWakingThenEveryFiveAndHidesInBetween) {
  Monster4& plant = Plant();
  EXPECT_NEAR(Raised(plant), 0, 1e-4) << "hidden down in its pipe";
  EXPECT_NEAR(UntilRise(plant, 4), 3.f, 0.1f);
  Frames(60);  // up after 1 s
  EXPECT_NEAR(Raised(plant), Monster4::kRise, 1e-3);
  // Three frames short of the full second, because the rise is noticed only once it passes 0.01
  // and the plant must not have begun to sink yet.
  Frames(57);  // stays 1 s
  EXPECT_NEAR(Raised(plant), Monster4::kRise, 1e-3);
  Frames(65);  // and is down again a second later
  EXPECT_NEAR(Raised(plant), 0, 1e-3);
  // 60 + 57 + 65 = 182 frames, about 3.03 s, have passed since the rise began, which leaves about
  // 1.97 s of the five.
  EXPECT_NEAR(UntilRise(plant, 3), 2.f, 0.1f) << "5 s from one rise to the next";
}

// A hero position relative to the plant, and whether the plant comes up with him there.
struct NearCase {
  const char* where;
  float dx;  // hero's x from the plant's
  float dy;  // hero's height above the ground
  bool rises;
};

TEST_F(PlantTest, HeldDownWhileTheHeroStandsNextToIt) {
  const NearCase cases[] = {
      {"on the ground just left of it", -0.9f, 0, false},
      {"on the ground just right of it", 0.9f, 0, false},
      {"high above it", 0, 2.2f, true},
      {"two tiles away", -2 * kTile - 0.3f, 0, true},
  };
  for (const NearCase& c : cases) {
    SCOPED_TRACE(c.where);
    Monster4& plant = Plant();
    Hero().PlayerRigid->SetGravityScale(0);  // hold him where he is put
    PutHero(PlantX(plant) + c.dx, kGroundTop + c.dy);
    Frames(2);
    // The flag is checked apart from the movement, so a failure shows whether the detection or the
    // rising went wrong.
    EXPECT_EQ(plant.IsNearPlayer, !c.rises);
    // A free plant starts up 3 s after waking, is up at 4, starts down at 5 and is hidden at 6.
    // Looking at about 5 s therefore finds it still out of its pipe, and a held one at 0.
    Frames(5 * 60);
    EXPECT_EQ(Raised(plant) > 0.01f, c.rises);
    // The weight goes back on before the next case plays its map and waits for the hero to settle.
    Hero().PlayerRigid->SetGravityScale(2.5f);
  }
}

TEST_F(PlantTest, RisesTheMomentTheHeroStepsAwayAfterItsClockRanOut) {
  Monster4& plant = Plant();
  PutHero(PlantX(plant) - 0.9f);
  // Six seconds go well past the first rise, due at three, so the hero's nearness is what holds
  // the plant down here.
  Frames(6 * 60);
  ASSERT_TRUE(plant.IsNearPlayer);
  EXPECT_NEAR(Raised(plant), 0, 1e-4);
  EXPECT_GE(plant.CountTime(), Monster4::kRiseEvery) << "its clock ran on";
  PutHero(PlantX(plant) - 4.f);
  // Three frames cover both the flag clearing and the first bit of the rise. A plant that began a
  // new wait when the hero left would still be hidden.
  Frames(3);
  EXPECT_FALSE(plant.IsNearPlayer);
  EXPECT_GT(Raised(plant), 0.f);
}

// The points also choose the hit: 0 calls KillMonsterMode2, anything else KillMonsterMode1.
struct HitCase {
  const char* what;
  int points;
  float leavesAfter;  // seconds
};

TEST_F(PlantTest, HitZoneTakesThePlantAwayAndAReusedPlantIsWhole) {
  const HitCase cases[] = {
      {"knock-out", 0, 0},
      {"stomp while it is up", 30, 1},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    Monster4& plant = Plant();
    // Waits for the rise and then its full second, so both hits meet a plant that is up, and the
    // reuse check below starts from a raised one.
    UntilRise(plant, 4);
    Frames(60);
    Monster4Detect& zone = Zone(plant);
    const int score = Score();
    // Taken before the hit, so effects already in play do not count as this one's.
    const int effects = Live("PlayerBulletKillMonsterEffect");
    if (c.points == 0)
      zone.KillMonsterMode2();
    else
      zone.KillMonsterMode1();
    EXPECT_EQ(Score(), score + c.points);
    if (c.points == 0) {
      EXPECT_EQ(Live("PlayerBulletKillMonsterEffect"), effects + 1) << "the kill effect at the zone";
    }
    // One frame beyond the delay, so the removal has run: 1 frame for the knock-out, 61 for the
    // stomp.
    Frames(static_cast<int>(c.leavesAfter * 60) + 1);
    EXPECT_FALSE(plant.gameObject().ActiveSelf()) << "the whole plant left";
    EXPECT_EQ(world.map->GameMapTransform->Find("Plant"), nullptr);
    // The pool hands the same copy out again, alive and harmful.
    Monster4& again = PlaceKind<Monster4>("Monster4", 12, 2);
    // The same address proves a reused copy, so the flags, collider and height checked below come
    // from a reset and not from a fresh build.
    EXPECT_EQ(&again, &plant);
    EXPECT_TRUE(Zone(again).IsLive);
    EXPECT_TRUE(Zone(again).CanAttack);
    EXPECT_TRUE(Zone(again)._collider->Enabled());
    EXPECT_NEAR(Raised(again), 0, 1e-4) << "hidden again";
  }
}

TEST_F(PlantTest, TheHerosFireTakesItOutWithoutScore) {
  Monster4& plant = Plant();
  // Fire power the short way; the ball hops along the ground into the raised plant.
  Hero().SetBig();
  Hero().SetFire();
  // Far enough left not to hold the plant down, near enough for the ball to reach it.
  PutHero(PlantX(plant) - 3.5f);
  Settle();
  // The plant was awake before Settle, so its clock has already run for a while; six seconds cover
  // a full period of five whatever is left of it.
  UntilRise(plant, 6);
  // Most of the way through the one-second rise, with the second it stays up still ahead, so the
  // target stands in the ball's path for the whole flight.
  Frames(50);
  const int score = Score();
  Press(eng::Key::LCtrl);
  // Ends as soon as the plant is gone; 90 frames cap the wait at 1.5 s.
  for (int i = 0; i < 90 && plant.gameObject().ActiveSelf(); ++i) Frames(1);
  EXPECT_FALSE(plant.gameObject().ActiveSelf());
  EXPECT_EQ(Score(), score);
  EXPECT_TRUE(Hero().IsPlaying());
}

// ---------------------------------------------------------------- the bouncing walker

TEST_F(WildMonstersTest, BouncerBouncesTurnsAtWallsAndIsThrownOffByAStomp) {
  // Walls stand at columns 4 and 10 with the bouncer between them at column 7, so it can reach
  // both within the eight seconds.
  PlayMap(AsciiMap({
      "..............",
      "....#.....#...",
      ".S..#.....#...",
      "##############",
  }));
  Settle();
  auto& m = PlaceKind<Monster5>("Monster5", 7, 2);
  // Woken directly, so the test does not depend on where the view's activation zone lies.
  m.WakeUp();
  float minX = 100, maxX = -100, top = -100;
  int bounces = 0;
  float lastVy = 0;
  for (int i = 0; i < 8 * 60; ++i) {
    Frames(1);
    const eng::Vec3 p = m.TransformMonster->Position();
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    top = std::max(top, p.y);
    const float vy = m.MonsterRigidbody->Velocity().y;
    // Counts the moment the upward speed passes 3, not each frame spent above it, so one bounce
    // gives one count.
    if (vy > 3 && lastVy <= 3) ++bounces;
    lastVy = vy;
  }
  EXPECT_GE(bounces, 5);
  EXPECT_GT(top, kGroundTop + 0.5f) << "bounces about 0.6 high";
  // The inner faces of the walls are at 4.5 and 9.5 tiles; its centre must stay between them.
  EXPECT_GT(minX, 4.5f * kTile) << "turned at the left wall";
  EXPECT_LT(maxX, 9.5f * kTile) << "and at the right one";
  // The other side of the same check: it has to come close to both walls. Without these two lines
  // a bouncer that stood still or turned early would pass.
  EXPECT_LT(minX, 5.6f * kTile);
  EXPECT_GT(maxX, 8.5f * kTile);
  EXPECT_EQ(m._render->flipX, m.Direct.x > 0) << "drawn the way it goes";

  // For this kind the stomp, KillMonsterMode1, gives 30 points and throws it off turned over, with
  // its collider off so that it meets nothing on the way.
  const int score = Score();
  m.KillMonsterMode1();
  EXPECT_EQ(Score(), score + 30);
  EXPECT_FALSE(m.IsLive);
  EXPECT_TRUE(m._render->flipY);
  EXPECT_FALSE(m._collider->Enabled()) << "knocked out, not squashed";
}

// ---------------------------------------------------------------- the bobbing flyer

TEST_F(WildMonstersTest, FlyerBobsOneUnitAboutItsPlace) {
  const float speeds[] = {2.f, 4.f};
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    PlayMap(AsciiMap(kField));
    auto& bat = PlaceKind<Monster6>("Monster6", 10, -2);
    // Takes the present height as home and sets the turning points one unit above and below, so it
    // has to follow the placing.
    bat.SetPosition();
    const float home = bat.TransformMonster->Position().y;
    EXPECT_NEAR(bat.TopPosition().y, home + 1, 1e-4);
    EXPECT_NEAR(bat.BottomPosition().y, home - 1, 1e-4);
    bat.Speed = speed;
    bat.WakeUp();
    float lo = home, hi = home;
    int turns = 0;
    bool up = bat.IsMovingUp();
    for (int i = 0; i < 6 * 60; ++i) {
      Frames(1);
      const float y = bat.TransformMonster->Position().y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
      if (bat.IsMovingUp() != up) ++turns;
      up = bat.IsMovingUp();
    }
    const float step = speed * kFrame;
    // It turns after reaching or passing the point, so it may overshoot by up to one frame's
    // travel: about 0.033 at speed 2 and 0.067 at speed 4.
    EXPECT_NEAR(hi, home + 1, step + 1e-3);
    EXPECT_NEAR(lo, home - 1, step + 1e-3);
    // 4 units a round trip: at speed v, 6 s hold 6 v / 2 turns, the first after 1 / v s.
    EXPECT_NEAR(turns, static_cast<int>(6 * speed / 2), 1);
  }
}

TEST_F(WildMonstersTest, StompedFlyerTurnsOverFallsForThirtyPointsAndLeavesTheLevel) {
  // The flyer hovers at column 16, over a gap in the ground at columns 14 to 17, so once hit it
  // can fall right out of the level.
  PlayMap(AsciiMap({
      "..............................",
      "..............................",
      ".S............................",
      "##############....############",
  }));
  Settle();
  auto& bat = PlaceKind<Monster6>("Monster6", 16, 0);
  bat.SetPosition();
  bat.WakeUp();
  Frames(10);
  const int score = Score();
  // The hero falls onto it from above.
  PutHero(bat.TransformMonster->Position().x, bat.TransformMonster->Position().y + 0.4f);
  // Already moving down, so the contact is a stomp from above and not a touch from the side.
  Hero().PlayerRigid->SetVelocity({0, -1});
  for (int i = 0; i < 30 && bat.IsLive; ++i) Frames(1);
  ASSERT_FALSE(bat.IsLive);
  EXPECT_EQ(Score(), score + 30);
  EXPECT_TRUE(bat._render->flipY);
  EXPECT_GT(bat.MonsterRigidbody->GravityScale(), 0);
  EXPECT_GT(Hero().PlayerRigid->Velocity().y, 0) << "he bounced off it";
  // The height at the hit. A second later the flyer must be below it, although the knock sends it
  // upwards first.
  const float y = bat.TransformMonster->Position().y;
  Frames(60);  // thrown up, as a knock-out throws, then down
  EXPECT_LT(bat.TransformMonster->Position().y, y);
  for (int i = 0; i < 600 && bat.gameObject().ActiveSelf(); ++i) Frames(1);
  EXPECT_FALSE(bat.gameObject().ActiveSelf()) << "back in the pool once below the level";
}

// ---------------------------------------------------------------- fish

class FishTest : public WildMonstersTest {
 protected:
  /// A long flat level with the spawner at column sc of its top row.
  SpawnFish& Spawner(int sc) {
    // Sixty columns of flat ground, so heroes placed on either side of the spawner at column 20
    // stay well inside the map.
    PlayMap(AsciiMap({
        std::string(60, '.'),
        std::string(60, '.'),
        ".S" + std::string(58, '.'),
        std::string(60, '#'),
    }));
    Settle();
    Hero().SetProteced(true);  // the fish leap all about him
    return PlaceKind<SpawnFish>("SpawnFish", sc, 0);
  }
  // Active copies under the map root are the fish in play; ones waiting in the pool are not
  // counted.
  std::vector<Monster8*> Fish() {
    std::vector<Monster8*> fish;
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf())
        if (auto* f = child->gameObject().GetComponent<Monster8>()) fish.push_back(f);
    return fish;
  }
};

TEST_F(FishTest, OnlyWhileTheHeroIsWithinFiveUnitsAcross) {
  struct Case {
    float dx;
    bool fish;
  };
  // Two pairs, 0.1 either side of the five-unit limit, left and right alike.
  const Case cases[] = {{4.9f, true}, {-4.9f, true}, {5.1f, false}, {-5.1f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    SpawnFish& spawner = Spawner(20);
    // Without weight the hero stays exactly at the tested distance.
    Hero().PlayerRigid->SetGravityScale(0);
    PutHero(spawner.SpawnFishTranform->Position().x + c.dx, kGroundTop + 0.01f);
    // Long enough for the first fish, due after two seconds, and short of the second at seven.
    Frames(3 * 60);
    EXPECT_EQ(!Fish().empty(), c.fish);
    if (!c.fish) {
      // Compared as equal floats, so even one frame's time added out of range would fail.
      EXPECT_FLOAT_EQ(spawner.CountTime, SpawnFish::kStartCount) << "the clock stands still";
    }
    Hero().PlayerRigid->SetGravityScale(2.5f);
  }
}

// The clock starts part way through its five-second period, hence the shorter first wait. Thirteen
// seconds take in the fish at 2, 7 and 12; the next would come at 17.
TEST_F(FishTest, FirstFishTwoSecondsAfterTheHeroComesNearThenOneEveryFive) {
  SpawnFish& spawner = Spawner(6);  // the hero starts within reach
  const eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  std::vector<float> times;
  int before = 0;
  for (int i = 1; i <= 13 * 60; ++i) {
    Frames(1);
    const int made = static_cast<int>(Fish().size());
    // A new fish shows as a rise in the number in play; one that leaves lowers it, and the count
    // follows it down.
    if (made > before) times.push_back(static_cast<float>(i) * kFrame);
    before = made;
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 2.f, 0.1f);
  EXPECT_NEAR(times[1], 7.f, 0.1f);
  EXPECT_NEAR(times[2], 12.f, 0.1f);
  EXPECT_GT(spawner.CountTime, 0.f);
  EXPECT_EQ(pool.CountAll("Monster8"), 2 * SpawnFish::kFishPerSpawner) << "made when it was placed, none in play";
}

TEST_F(FishTest, LeapsFromTheBottomRowThreeInFourFromTheLeftHalf) {
  SpawnFish& spawner = Spawner(6);
  // A fixed seed makes the 400 draws the same on each run.
  scene().random().Seed(7);
  // Rows count from 0, so the bottom one of this four-row map is row 3, at -3 * kTile.
  const float bottom = static_cast<float>(world.map->Height - 1) * -kTile;
  const int n = 400;
  int fromLeft = 0;
  for (int i = 0; i < n; ++i) {
    spawner.CreateFish();
    // Each fish is recycled at the end of its round and no frame runs in between, so the list
    // holds just this one.
    Monster8& fish = *Fish().back();
    const eng::Vec3 at = fish.TransformMonster->Position();
    const eng::Vec2 v = fish.RigidMonster->Velocity();
    const float x = CameraX();
    EXPECT_FLOAT_EQ(at.y, bottom);
    EXPECT_FLOAT_EQ(fish.TransformMonster->LocalScale().x, SpawnFish::kFishScale);
    EXPECT_GE(v.y, SpawnFish::kMinUp);
    EXPECT_LE(v.y, SpawnFish::kMaxUp);
    EXPECT_GE(std::fabs(v.x), SpawnFish::kMinAcross);
    EXPECT_LE(std::fabs(v.x), SpawnFish::kMaxAcross);
    // A fish moving right starts in the left half and one moving left in the right half, so the
    // sign of its speed tells its side.
    const bool left = v.x > 0;
    fromLeft += left;
    EXPECT_EQ(fish._render->flipX, !left) << "faces where it leaps";
    // The distance from the view's middle to the start, measured towards the fish's own side:
    // between 0 and kSpread.
    EXPECT_LE(left ? x - at.x : at.x - x, SpawnFish::kSpread + 1e-3f);
    EXPECT_GE(left ? x - at.x : at.x - x, -1e-3f);
    eng::ObjectPool::In(scene()).Recycle(fish.gameObject());
  }
  // With 400 draws at 0.75 the standard deviation is about 0.022, so 0.06 allows nearly three of
  // them.
  EXPECT_NEAR(static_cast<float>(fromLeft) / n, 0.75f, 0.06f);
}

TEST_F(FishTest, AFishLeavesThroughTheBottomAndTheFallOutZoneLeavesItAlone) {
  SpawnFish& spawner = Spawner(6);
  Hero().gameObject().SetActive(false);  // out of its way
  spawner.CreateFish();
  Monster8& fish = *Fish().back();
  float top = -100;
  bool touchedBottom = false;
  for (int i = 0; i < 6 * 60 && fish.gameObject().ActiveSelf(); ++i) {
    Frames(1);
    top = std::max(top, fish.TransformMonster->Position().y);
    touchedBottom = touchedBottom || fish.TransformMonster->Position().y < world.map->BottomZone->Position().y + 0.5f;
    if (touchedBottom) {
      // Checked on each frame from the first one low enough to count as at the bottom, so a zone
      // that killed the fish on its way out would be caught.
      EXPECT_TRUE(fish.IsLive);
    }
  }
  EXPECT_GT(top, -1.f) << "a leap of 6 to 8 at gravity 0.5 clears the view's lower half";
  EXPECT_TRUE(touchedBottom);
  EXPECT_FALSE(fish.gameObject().ActiveSelf()) << "back in the pool";
}

// ---------------------------------------------------------------- the dropping flyer

class DropperTest : public WildMonstersTest {
 protected:
  // The level holds no flyer of its own: the scene has a single one, reached through Instance,
  // which ActiveMonster sets going. That is why it is not placed with PlaceKind.
  Monster9& Start() {
    PlayMap(AsciiMap({
        std::string(60, '.'),
        std::string(60, '.'),
        std::string(60, '.'),
        std::string(60, '.'),
        ".S" + std::string(58, '.'),
        std::string(60, '#'),
    }));
    Settle();
    Hero().SetProteced(true);  // walkers drop all about him
    Monster9* flyer = Monster9::Instance;
    EXPECT_NE(flyer, nullptr);
    flyer->ActiveMonster();
    return *flyer;
  }
  // Measured from the carrier, which follows the view, so this is the patrol alone without the
  // camera's movement.
  static float LocalX(const Monster9& f) { return f.TransformMonster->LocalPosition().x; }
  // The two templates the flyer drops.
  int Walkers() { return Live("Monster1") + Live("Monster2"); }
};

TEST_F(DropperTest, PatrolsFiveUnitsEitherWayOverTheViewAtMidHeight) {
  Monster9& flyer = Start();
  EXPECT_TRUE(Monster9::Active);
  float lo = 0, hi = 0;
  int turns = 0;
  bool left = flyer._moveLeft;
  for (int i = 0; i < 1200; ++i) {
    Frames(1);
    lo = std::min(lo, LocalX(flyer));
    hi = std::max(hi, LocalX(flyer));
    if (flyer._moveLeft != left) ++turns;
    left = flyer._moveLeft;
    ASSERT_NEAR(flyer.SpaceTransform->Position().x, CameraX(), 0.05f) << "the carrier follows the view";
  }
  // The tolerance is one step of 0.03 plus a little for rounding, as the turn comes once the end
  // is reached or passed.
  EXPECT_NEAR(hi, Monster9::kLength, 0.031f);
  EXPECT_NEAR(lo, -Monster9::kLength, 0.031f);
  // 0.03 a frame from the middle: turns after about 167, 500, 833 and 1167 frames.
  EXPECT_EQ(turns, 4);
  // Half of the map's height below its origin: for these six rows, -3 * kTile.
  EXPECT_FLOAT_EQ(flyer.SpaceTransform->Position().y, world.map->Height * -kTile * 0.5f);
}

TEST_F(DropperTest, DropsAWalkerEveryThreeSecondsTwoInThreePlainOnes) {
  Monster9& flyer = Start();
  std::vector<float> times;
  int before = 0;
  for (int i = 1; i <= 10 * 60; ++i) {
    Frames(1);
    // Dropped() holds the walkers still in play, which is a different list from Monsters, the few
    // being tracked near the hero.
    const int n = static_cast<int>(flyer.Dropped().size());
    if (n > before) times.push_back(static_cast<float>(i) * kFrame);
    before = n;
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 3.f, 0.05f);
  EXPECT_NEAR(times[1], 6.f, 0.05f);
  EXPECT_NEAR(times[2], 9.f, 0.05f);
  // The kinds, over many drops with a seeded random (tracking emptied before each).
  scene().random().Seed(11);
  int plain = 0;
  const int n = 300;
  for (int i = 0; i < n; ++i) {
    // With three tracked walkers near the hero SpawnEnemy drops nothing, so an uncleared list
    // could stop this loop after a few rounds.
    flyer.Monsters.clear();
    flyer.SpawnEnemy();
    ASSERT_FALSE(flyer.Monsters.empty()) << i;
    eng::GameObject* walker = flyer.Monsters.back();
    const bool isPlain = walker->TemplateName() == "Monster1";
    EXPECT_TRUE(isPlain || walker->TemplateName() == "Monster2");
    if (isPlain) {
      EXPECT_FLOAT_EQ(walker->transform().LocalScale().x, 1.2f);
    }
    plain += isPlain;
    // Recycled at once, so 300 drops do not crowd the level.
    eng::ObjectPool::In(scene()).Recycle(*walker);
  }
  // The standard deviation for 300 draws at two in three is about 0.027; 0.07 is some two and a
  // half of them.
  EXPECT_NEAR(static_cast<float>(plain) / n, 2.f / 3.f, 0.07f);
}

TEST_F(DropperTest, TracksThreeWalkersNearTheHeroAndForgetsOnesFartherThanEight) {
  struct Case {
    const char* what;
    float away;  // how far the third walker is moved from the hero
    bool drops;
  };
  const Case cases[] = {
      {"three near", 0, false},
      {"one at 7.9", 7.9f, false},
      {"one at 8.1", 8.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Monster9& flyer = Start();
    // Called directly instead of waiting nine seconds for the clock; the first three calls fill
    // the tracking list.
    for (int i = 0; i < 3; ++i) flyer.SpawnEnemy();
    ASSERT_EQ(flyer.Monsters.size(), 3u);
    // Keep them still next to the hero (asleep and weightless) so only the distances count.
    const eng::Vec3 hero = Hero().PlayerTransform->Position();
    // The walkers stand 0, 0.5 and 1 unit to the side and one unit up, all well within eight units
    // of the hero.
    for (size_t i = 0; i < 3; ++i) {
      eng::GameObject* w = flyer.Monsters[i];
      w->GetComponent<eng::Rigidbody2D>()->SetGravityScale(0);
      w->transform().SetPosition({hero.x + 0.5f * static_cast<float>(i), hero.y + 1, 0});
    }
    // Moved straight up from the hero, so the distance is exactly the case's number, 0.1 under or
    // over the limit of eight.
    if (c.away > 0) flyer.Monsters[2]->transform().SetPosition({hero.x, hero.y + c.away, 0});
    flyer.SpawnEnemy();
    // With three near, the fourth call is refused and three remain. With one at 8.1, that one is
    // dropped from tracking but stays in play, so there are four walkers and still three tracked.
    EXPECT_EQ(flyer.Dropped().size(), c.drops ? 4u : 3u);
    EXPECT_EQ(flyer.Monsters.size(), 3u) << "the far one forgotten, the new one tracked";
  }
}

TEST_F(DropperTest, HitItFallsStopsDroppingAndHides) {
  struct Case {
    const char* what;
    bool stomp;
    int points;
  };
  // The points are the other way round from the plant's: here the stomp gives nothing and the
  // knock-out 30.
  const Case cases[] = {{"stomped", true, 0}, {"knocked out", false, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Monster9& flyer = Start();
    // One second in, two before the first drop is due, so a walker found later must have been
    // dropped after the hit.
    Frames(60);
    const int score = Score();
    const float x = LocalX(flyer);
    if (c.stomp)
      flyer.KillMonsterMode1();
    else
      flyer.KillMonsterMode2();
    EXPECT_EQ(Score(), score + c.points);
    EXPECT_TRUE(flyer.IsFalling());
    Frames(5 * 60);
    EXPECT_TRUE(flyer.Dropped().empty() || !flyer.gameObject().ActiveSelf()) << "no drop after the hit";
    EXPECT_EQ(Walkers(), 0);
    if (flyer.gameObject().ActiveSelf()) {
      // An unhit flyer would fail this: after 60 frames it is 1.8 from the middle, it turns at 5,
      // and 300 frames later it is about 0.8 out on the other side, some 2.6 away.
      EXPECT_NEAR(LocalX(flyer), x, 1.f) << "no patrol either";
    }
    // Five more seconds at most for the rest of the fall.
    for (int i = 0; i < 300 && flyer.gameObject().ActiveSelf(); ++i) Frames(1);
    EXPECT_FALSE(flyer.gameObject().ActiveSelf()) << "gone once below the level";
    EXPECT_FALSE(Monster9::Active);
    EXPECT_EQ(Monster9::Instance, &flyer) << "hidden, not destroyed";
  }
}

// ---------------------------------------------------------------- an hour of them

TEST_F(WildMonstersTest, AnHourOfEveryKindKeepsTheObjectCountFlat) {
  // A walled room the hero never leaves: a pipe plant, a bobbing flyer, a fish spawner, the
  // dropping flyer over him. Nothing of theirs may pile up.
  PlayMap(AsciiMap({
      "#..............................#",
      "#..............................#",
      "#..............................#",
      "#.S............................#",
      "################################",
  }));
  Settle();
  PlaceKind<Monster4>("Monster4", 12, 3);
  auto& bat = PlaceKind<Monster6>("Monster6", 20, 1);
  // Placed by hand, so its turning points have to be set here.
  bat.SetPosition();
  PlaceKind<SpawnFish>("SpawnFish", 6, 0);
  Monster9::Instance->ActiveMonster();
  Hero().SetImmortal(true);  // so he outlasts the hour (and knocks out what touches him)
  const eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  // The kinds that are spawned again and again. The pool's total includes waiting copies, so it
  // shows whether old ones are reused or new ones keep being made.
  auto copies = [&] { return pool.CountAll("Monster1") + pool.CountAll("Monster2") + pool.CountAll("Monster8"); };
  auto live = [&] {
    int n = 0;
    for (const eng::Transform* child : world.map->GameMapTransform->Children()) n += child->gameObject().ActiveSelf();
    return n;
  };
  // Sampled every second: the first half hour against the second.
  int peakEarly = 0, peakLate = 0, copiesAtHalf = 0, secondsWithFish = 0, secondsWithDrops = 0;
  for (int m = 0; m < 60; ++m) {
    for (int sec = 0; sec < 60; ++sec) {
      Frames(60);
      // A reference, so the line below raises the peak of whichever half hour is running.
      int& peak = m < 30 ? peakEarly : peakLate;
      peak = std::max(peak, live());
      secondsWithFish += Live("Monster8") > 0;
      secondsWithDrops += !Monster9::Instance->Dropped().empty();
      // Ends the test at once, since an hour without a playing hero would show nothing about the
      // monsters.
      ASSERT_TRUE(Hero().IsPlaying()) << "minute " << m;
    }
    ManagerController::Instance->TimePlay = 300;  // the level's clock must not end the hour
    // Minute 29 is the last of the first half hour, and this runs after its sixty seconds.
    if (m == 29) copiesAtHalf = copies();
  }
  // Out of 3600 samples. Without these two checks a level where nothing was spawned would pass as
  // flat.
  EXPECT_GT(secondsWithFish, 600) << "fish kept leaping";
  EXPECT_GT(secondsWithDrops, 600) << "walkers kept dropping";
  // A pile-up grows by a copy every few seconds; a rarer crowd only now and then.
  EXPECT_LE(peakLate, peakEarly + 2) << "live objects under the map";
  EXPECT_LE(copies(), copiesAtHalf + 1) << "pools in the second half hour";
  EXPECT_LE(Monster9::Instance->Dropped().size(), Monster9::kMostAlive);
}

// ---------------------------------------------------------------- the builder

/// AsciiMap with the special kinds in its "Monster" layer: 'p' a pipe plant (21), 'v' a bobbing
/// flyer (55), 'f' a fish spawner (63), 'd' the dropping flyer (14), 'a' a walker (19).
std::string SpecialMap(std::vector<std::string> rows) {
  return AsciiMapWithLayers(std::move(rows), {}, {{'p', 21}, {'v', 55}, {'f', 63}, {'d', 14}, {'a', 19}});
}

TEST_F(WildMonstersTest, BuilderPlacesEveryKindByItsNumberWithoutWarnings) {
  // Opened before the map is played, so it catches the builder's warnings.
  eng::LogCapture log;
  PlayMap(SpecialMap({
      "...d....v.....f.....",
      "....................",
      ".S......p.....a.....",
      "####################",
  }));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  const eng::Transform* root = world.map->GameMapTransform;
  ASSERT_NE(root->Find("Mon4"), nullptr);
  EXPECT_NE(root->Find("Mon4")->gameObject().GetComponent<Monster4>(), nullptr);
  ASSERT_NE(root->Find("Mon6"), nullptr);
  const auto& bat = *root->Find("Mon6")->gameObject().GetComponent<Monster6>();
  // The flyer stands in row 0, at height 0, so the builder must have set its turning points after
  // placing it.
  EXPECT_NEAR(bat.TopPosition().y, 1, 1e-4) << "turning points about its cell";
  EXPECT_NEAR(bat.BottomPosition().y, -1, 1e-4);
  ASSERT_NE(root->Find("SpawnFish"), nullptr);
  EXPECT_NE(root->Find("SpawnFish")->gameObject().GetComponent<SpawnFish>(), nullptr);
  ASSERT_NE(Monster9::Instance, nullptr);
  // A 'd' in the map switches the scene's flyer on instead of adding a copy, so it is looked up
  // through Instance and not under the map root.
  EXPECT_TRUE(Monster9::Active);
  EXPECT_TRUE(Monster9::Instance->gameObject().ActiveSelf());

  struct Case {
    const char* how;
    bool removeBoss;
  };
  // Two ways for the flyer to go: playing a map without a 'd', or RemoveBoss in the running level.
  // Both must hide it and clear the static Active flag.
  for (const Case c : {Case{"the level reset", false}, Case{"RemoveBoss", true}}) {
    SCOPED_TRACE(c.how);
    PlayMap(SpecialMap({"....................", ".S..d...............", "####################"}));
    ASSERT_TRUE(Monster9::Instance->gameObject().ActiveSelf());
    if (c.removeBoss)
      world.map->RemoveBoss();
    else
      PlayMap(SpecialMap({"....................", ".S..................", "####################"}));
    EXPECT_FALSE(Monster9::Instance->gameObject().ActiveSelf());
    EXPECT_FALSE(Monster9::Active);
  }
}

TEST_F(WildMonstersTest, ASpawnerOnTheMapsSideIsSkippedWithOneWarningAndTheRestIsBuilt) {
  struct Case {
    int column;
    size_t index;
  };
  // The first and last columns of a 20-wide map. The index counts cells from the top left, so in
  // the top row it equals the column.
  for (const Case c : {Case{0, 0}, Case{19, 19}}) {
    SCOPED_TRACE(c.column);
    eng::LogCapture log;
    std::string top(20, '.');
    top[static_cast<size_t>(c.column)] = 'f';
    PlayMap(SpecialMap({top, ".S......p.....a.....", "####################"}));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("fixture.json: layer 'Monster', index " + std::to_string(c.index) + ": number 63"));
    EXPECT_EQ(world.map->GameMapTransform->Find("SpawnFish"), nullptr);
    // The plant and the walker come later in the layer than the skipped cell, so finding them
    // shows that the building went on.
    EXPECT_NE(world.map->GameMapTransform->Find("Mon4"), nullptr);
    EXPECT_NE(world.map->GameMapTransform->Find("Mon1"), nullptr);
  }
}

// A designer's template set: the kinds' names, some of their templates without their parts.
class DesignerTemplates : public ::testing::Test {
 protected:
  // The shared stores and the input are registered here; the scene waits for Build, because its
  // template registry differs from case to case.
  void SetUp() override {
    m_dir = TempDir("designer");
    m_assets = std::make_unique<eng::AssetStore>(LUMBRO_ASSET_DIR);
    eng::AssetStore::SetInstance(m_assets.get());
    m_prefs = std::make_unique<eng::Preferences>(m_dir.string());
    eng::Preferences::SetInstance(m_prefs.get());
    eng::Input::SetInstance(&m_input);
  }
  // The scene is destroyed while the global instances are still set, and these are cleared before
  // the members they point to go.
  void TearDown() override {
    m_scene.reset();
    eng::Input::SetInstance(nullptr);
    eng::Preferences::SetInstance(nullptr);
    eng::AssetStore::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  /// The scene over a registry that has `name` as a bare object; the game fills in the rest.
  GameWorld Build(const char* name) {
    // Replacing the scene first destroys the previous one while the registry its pool was given
    // still exists. Swapped, the old scene would outlive that registry.
    m_scene = std::make_unique<eng::Scene>();
    m_registry = std::make_unique<eng::TemplateRegistry>();
    m_registry->Register("Prefabs", name, [](eng::Scene& scene) -> eng::GameObject& {
      eng::GameObject& go = scene.CreateObject("Broken");
      // Left inactive, as it is a pattern for copies and not an object in play.
      go.SetActive(false);
      return go;
    });
    // This first request ties the scene's pool to the registry with the bare template, so it has
    // to come before BuildGameScene.
    eng::ObjectPool::In(*m_scene, *m_registry);
    GameWorld w = BuildGameScene(*m_scene, m_assets.get(), {});
    m_scene->FlushStarts();
    return w;
  }
  void Play(GameWorld& w, const std::string& json) {
    const auto path = m_dir / "designer.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Play reads it.
    std::ofstream(path) << json;
    w.map->Mode = kModeClassic;
    w.map->Map = 1;
    w.map->Level = 1;
    // The map is read from this file; the warnings checked below name it as designer.json.
    w.map->MapFileOverride = path.string();
    w.map->Play();
  }
  std::filesystem::path m_dir;
  std::unique_ptr<eng::AssetStore> m_assets;
  std::unique_ptr<eng::Preferences> m_prefs;
  eng::Input m_input;
  std::unique_ptr<eng::TemplateRegistry> m_registry;
  // Declared after the registry, so it is destroyed before it.
  std::unique_ptr<eng::Scene> m_scene;
};

TEST_F(DesignerTemplates, AKindWithAMissingPartIsSkippedWithOneWarningNamingItsCell) {
  struct Case {
    const char* templateName;
    const char* says;
  };
  const Case cases[] = {
      {"Monster4", "number 21 is a pipe plant whose template has no plant"},
      {"Monster6", "number 55 is a bobbing flyer whose template has no flyer part"},
      {"SpawnFish", "number 63 is a fish spawner whose template has no spawner part"},
  };
  // The map holds all three kinds, but only the case's own template is bare, so exactly one
  // warning is expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    GameWorld w = Build(c.templateName);
    // Opened after Build, so only messages from playing the map are counted.
    eng::LogCapture log;
    Play(w, SpecialMap({"...v....f...........", ".S......p.....a.....", "####################"}));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("designer.json: layer 'Monster', index ")) << c.says;
    EXPECT_TRUE(log.Contains(c.says));
    EXPECT_NE(w.map->GameMapTransform->Find("Mon1"), nullptr) << "the rest is built";
    int broken = 0;
    // Copies of the bare template carry the name Broken, so one left under the map root is easy to
    // find.
    for (const eng::Transform* child : w.map->GameMapTransform->Children())
      broken += child->gameObject().Name() == "Broken";
    EXPECT_EQ(broken, 0) << "the broken copy went back to its pool";
  }
}

// ---------------------------------------------------------------- the hero's stomp

TEST_F(WildMonstersTest, AHeroStandingOnGroundStompsAFishAndNoOtherMonster) {
  struct Case {
    const char* templateName;
    bool stomped;
  };
  for (const Case c : {Case{"Monster8", true}, Case{"Monster1", false}}) {
    SCOPED_TRACE(c.templateName);
    PlayMap(AsciiMap(kField));
    Settle();
    // The case depends on this: a hero in the air would be an ordinary stomp from above, which is
    // not what is tested.
    ASSERT_TRUE(Hero().CheckGround());
    // Just under his soles: a fish leaping past his feet, or a walker he stands level with.
    const eng::Vec3 feet = Hero().PlayerTransform->Position();
    eng::GameObject& m = eng::ObjectPool::In(scene()).Spawn(c.templateName, world.map->GameMapTransform,
                                                            {feet.x, feet.y - 0.05f, 0}, true);
    auto& monster = *m.GetComponent<MonsterBase>();
    // Without weight the monster stays at his feet for the one frame that counts.
    monster.RigidMonster->SetGravityScale(0);
    // Keeps the walker, which he touches but does not stomp, from hurting him.
    Hero().SetProteced(true);
    const int score = Score();
    // One frame decides it, before either of them can move to another position.
    Frames(1);
    EXPECT_EQ(!monster.IsLive, c.stomped);
    EXPECT_EQ(Score(), score + (c.stomped ? 30 : 0));
  }
}

}  // namespace
}  // namespace lumbro::test
