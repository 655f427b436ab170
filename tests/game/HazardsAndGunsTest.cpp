// Fire bars, leaping fire, lift shafts, guns and their bullets, played on small fixture maps.
#include "GameFixture.h"

#include <cmath>
#include <functional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/TemplateRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/enemies/Gun.h"
#include "game/enemies/GunBullet.h"
#include "game/enemies/GunBullet2.h"
#include "game/platforms/BarUpDown.h"
#include "game/platforms/BarUpDownItem.h"
#include "game/platforms/FireRotate.h"
#include "game/platforms/FireUpDown.h"

namespace lumbro::test {
namespace {

constexpr float kTile = kClassicTileSize;

// Item numbers of the fixture maps' letters.
const std::map<char, int> kKinds = {{'G', 33}, {'F', 58}, {'U', 34}, {'L', 32}, {'D', 48}};

float Cx(int column) { return static_cast<float>(column) * kTile; }

// Angles compared on one turn.
float Turn(float degrees) {
  const float a = std::fmod(degrees, 360.f);
  return a < 0 ? a + 360.f : a;
}

class HazardsAndGuns : public GameFixture {
 protected:
  eng::ObjectPool& Pool() { return eng::ObjectPool::In(scene()); }
  int Live(const char* name) { return Pool().CountAll(name) - Pool().CountInactive(name); }

  void Start(const std::vector<std::string>& rows) {
    PlayMap(AsciiMapWithLayers(rows, kKinds, {}));
    ASSERT_EQ(world.map->LastLoadError, "");
    Settle();
  }
  /// The first placed object with this component.
  template <class T>
  T& Only() {
    T* found = world.map->GameMapTransform->gameObject().GetComponentInChildren<T>();
    if (!found)
      for (eng::GameObject* root : scene().Roots())
        if (root->ActiveInHierarchy() && (found = root->GetComponentInChildren<T>())) break;
    EXPECT_NE(found, nullptr);
    return *found;
  }
  /// Live gun bullets (fired and placed) now.
  std::set<GunBullet*> Bullets() {
    std::set<GunBullet*> out;
    std::vector<GunBullet*> found;
    for (eng::GameObject* root : scene().Roots()) {
      found.clear();
      root->GetComponentsInChildren(found);
      out.insert(found.begin(), found.end());
    }
    return out;
  }
  /// Runs frames and counts the bullets that appear meanwhile.
  int ShotsDuring(int frames) {
    int shots = 0;
    std::set<GunBullet*> before = Bullets();
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      std::set<GunBullet*> now = Bullets();
      for (GunBullet* b : now)
        if (!before.count(b)) ++shots;
      before = std::move(now);
    }
    return shots;
  }
  /// Starts with the hero immortal (the bullets fly through him and the test goes on), and
  /// without settling him first: a gun in view fires in the level's first frames.
  void StartArmed(const std::vector<std::string>& rows) {
    PlayMap(AsciiMapWithLayers(rows, kKinds, {}));
    ASSERT_EQ(world.map->LastLoadError, "");
    Hero().SetImmortal(true);
  }
  void PutHero(float x, float y) {
    Hero().PlayerTransform->SetPosition({x, y, 0});
    Hero().PlayerRigid->SetVelocity({0, 0});
  }
};

// ---------------------------------------------------------------- fire bar

// The chain turns clockwise at its speed from the first frame; its balls (and their colliders)
// go round with it, so the end of the arm is found where the angle says.
TEST_F(HazardsAndGuns, FireChainTurnsClockwiseAtItsSpeedWithItsBalls) {
  struct Case {
    float speed;
    float seconds;
  } cases[] = {{90, 1}, {90, 2.5f}, {45, 3}, {200, 7}};
  const std::vector<std::string> rows = {
      std::string(24, '.'), std::string(24, '.'),       "......F" + std::string(17, '.'),
      std::string(24, '.'), "S" + std::string(23, '.'), std::string(24, '#')};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " deg/s for " + std::to_string(c.seconds) + " s");
    Start(rows);
    FireRotate& fire = Only<FireRotate>();
    fire.Speed = c.speed;
    fire.FireRotateTransform->SetLocalRotation(0);
    Frames(static_cast<int>(std::lround(c.seconds * 60)));
    const float expected = -c.speed * c.seconds;
    EXPECT_NEAR(Turn(fire.FireRotateTransform->LocalRotation()), Turn(expected), 0.05f);
    // The last of the five balls is a unit out along the arm.
    const float rad = expected * 3.14159265f / 180.f;
    const eng::Vec3 anchor = fire.transform().Position();
    const eng::Vec2 end{anchor.x + std::cos(rad), anchor.y + std::sin(rad)};
    const eng::Collider2D* hit = eng::Physics2D::OverlapPoint(end, Layers::Bit(Layers::Hazard));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().Tag(), Tags::FireRotate);
  }
}

// The arm sweeps into a hero standing beside the anchor and kills him.
TEST_F(HazardsAndGuns, FireChainSweepsIntoAStandingHero) {
  Start({std::string(24, '.'), std::string(24, '.'), std::string(24, '.'), "S....F" + std::string(18, '.'),
         std::string(24, '#')});
  const FireRotate& fire = Only<FireRotate>();
  PutHero(fire.transform().Position().x - 0.8f, HeroY());
  Frames(5);
  ASSERT_TRUE(Hero().IsPlaying());  // not yet: the arm points right
  for (int i = 0; i < 4 * 60 && Hero().IsPlaying(); ++i) Frames(1);
  EXPECT_FALSE(Hero().IsPlaying());
}

// ---------------------------------------------------------------- leaping fire

// The builder puts it 1.8 below its cell; woken by the zone it leaps Speed × 4.9 × MaxTime³ / 12
// high (within the frame steps' rounding) and back in MaxTime / 2 seconds, flipped on the way down,
// and lands exactly where it started every time.
TEST_F(HazardsAndGuns, LeapingFireRisesAndFallsByItsClockAndLandsExactlyAtItsStart) {
  struct Case {
    float speed, maxTime;
  } cases[] = {{3, 1}, {2, 1.6f}, {5, 0.8f}};
  const std::vector<std::string> rows = {std::string(24, '.'), std::string(24, '.'), "S.....U" + std::string(17, '.'),
                                         std::string(24, '#')};
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", clock " + std::to_string(c.maxTime));
    Start(rows);
    FireUpDown& fire = Only<FireUpDown>();
    ASSERT_TRUE(fire.IsActived);
    EXPECT_FLOAT_EQ(fire.StartPosition.y, -2 * kTile - 1.8f);
    EXPECT_FLOAT_EQ(fire.StartPosition.x, Cx(6));
    // Start a leap from rest with this case's numbers.
    fire.Speed = c.speed;
    fire.MaxTime = c.maxTime;
    fire.TimeMove = c.maxTime;
    fire.IsMovingUp = true;
    fire.FireUpDownTransform->SetPosition({fire.StartPosition.x, fire.StartPosition.y, 0});
    const float expected = c.speed * 4.9f * c.maxTime * c.maxTime * c.maxTime / 12.f;
    EXPECT_FLOAT_EQ(fire.LeapHeight(), expected);
    for (int leap = 0; leap < 3; ++leap) {
      float peak = 0;
      int frames = 0, flippedFrames = 0;
      do {
        Frames(1);
        ++frames;
        peak = std::max(peak, fire.FireUpDownTransform->Position().y - fire.StartPosition.y);
        if (fire.Render->flipY) ++flippedFrames;
      } while (!(fire.IsMovingUp && fire.FireUpDownTransform->Position().y == fire.StartPosition.y) && frames < 600);
      // Each frame moves by the speed at its start, so the frames' sum runs a little over.
      EXPECT_GE(peak, expected * 0.99f);
      EXPECT_LE(peak, expected * 1.15f);
      EXPECT_NEAR(frames * kFrame, c.maxTime / 2, 2.5f * kFrame);
      EXPECT_NEAR(flippedFrames * kFrame, c.maxTime / 4, 1.5f * kFrame);
      EXPECT_FALSE(fire.Render->flipY);
      EXPECT_EQ(fire.FireUpDownTransform->Position().x, fire.StartPosition.x);
    }
  }
}

// Beyond the activation zone it stays at its start; when the view comes, it begins to leap.
TEST_F(HazardsAndGuns, LeapingFireSleepsUntilTheZoneReachesIt) {
  Start({std::string(70, '.'), std::string(70, '.'), "S" + std::string(59, '.') + "U" + std::string(9, '.'),
         std::string(70, '#')});
  FireUpDown& fire = Only<FireUpDown>();
  Frames(120);
  EXPECT_FALSE(fire.IsActived);
  EXPECT_EQ(fire.FireUpDownTransform->Position().y, fire.StartPosition.y);
  PutHero(Cx(55), HeroY());
  for (int i = 0; i < 120 && !fire.IsActived; ++i) Frames(1);
  EXPECT_TRUE(fire.IsActived);
  Frames(10);
  EXPECT_GT(fire.FireUpDownTransform->Position().y, fire.StartPosition.y + 0.5f);
}

// A hero standing over the gap is burnt by the fire coming up through it.
TEST_F(HazardsAndGuns, LeapingFireBurnsAHeroOverItsGap) {
  Start({std::string(24, '.'), std::string(24, '.'), "S....U" + std::string(18, '.'), std::string(24, '#')});
  PutHero(Cx(5), HeroY());
  for (int i = 0; i < 120 && Hero().IsPlaying(); ++i) Frames(1);
  EXPECT_FALSE(Hero().IsPlaying());
}

// ---------------------------------------------------------------- lift shaft

// Bars rise at the shaft's speed from 3 units apart; one that reaches 9 goes back to 0, not to
// where it overshot; with four bars the fourth starts at 9 and wraps on the first step.
TEST_F(HazardsAndGuns, LiftBarsRiseAndWrapAtNine) {
  struct Case {
    int bars;
    float speed;
    int steps;
    std::vector<float> expected;
  } cases[] = {
      {3, 1.5f, 50, {1.5f, 4.5f, 7.5f}},       {3, 1.5f, 51, {1.53f, 4.53f, 7.53f}}, {3, 10.f, 14, {2.8f, 5.8f, 8.8f}},
      {3, 10.f, 17, {3.4f, 6.4f, 0.2f}},       {3, 40.f, 4, {3.2f, 6.2f, 0.f}},  // 6 + 3.2 overshoots 9: back at 0
      {4, 1.f, 1, {0.02f, 3.02f, 6.02f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bars) + " bars at " + std::to_string(c.speed) + " for " + std::to_string(c.steps) +
                 " steps");
    eng::GameObject& go = scene().CreateObject("shaft");
    go.SetActive(false);
    auto& shaft = go.AddComponent<BarUpDown>();
    shaft.Speed = c.speed;
    for (int i = 0; i < c.bars; ++i) {
      eng::GameObject& bar = scene().CreateObject("bar", &go.transform());
      bar.AddComponent<BarUpDownItem>();
      shaft.Items.push_back(&bar.transform());
    }
    go.SetActive(true);
    for (int i = 0; i < c.bars; ++i)
      EXPECT_FLOAT_EQ(shaft.Items[static_cast<size_t>(i)]->LocalPosition().y, 3.f * static_cast<float>(i));
    for (int i = 0; i < c.steps; ++i) shaft.FixedUpdate();
    for (int i = 0; i < c.bars; ++i)
      EXPECT_NEAR(shaft.Items[static_cast<size_t>(i)]->LocalPosition().y, c.expected[static_cast<size_t>(i)], 1e-4f)
          << "bar " << i;
    scene().Destroy(go);
  }
}

// The shaft the builder places starts a unit below its cell; a hero standing on a bar rises with
// it as its child, leaves it when he jumps off, and is let go where he is when his bar wraps.
TEST_F(HazardsAndGuns, LiftBarCarriesTheHeroAndLetsHimGo) {
  Start({std::string(24, '.'), std::string(24, '.'), std::string(24, '.'), std::string(24, '.'), std::string(24, '.'),
         std::string(24, '.'), "S...L" + std::string(19, '.'), std::string(24, '#')});
  BarUpDown& shaft = Only<BarUpDown>();
  EXPECT_NEAR(shaft.transform().Position().y, -6 * kTile - 1.f, 1e-5f);
  eng::Transform& bar = *shaft.Items[1];
  // Onto the bar 3 units up the shaft.
  PutHero(bar.Position().x, bar.Position().y + 0.1f);
  Frames(10);
  ASSERT_EQ(Hero().PlayerTransform->Parent(), &bar);
  const float y0 = HeroY();
  Frames(60);
  EXPECT_NEAR(HeroY() - y0, shaft.Speed, 0.1f);
  EXPECT_TRUE(Hero().CheckGround());

  Press(eng::Key::Space);
  Frames(30);
  EXPECT_EQ(Hero().PlayerTransform->Parent(), nullptr);

  // Ride the top bar to the top of the shaft: he stays there and falls, the bar goes down.
  eng::Transform& top = *shaft.Items[2];
  for (int i = 0; i < 600 && !(top.LocalPosition().y >= 7.5f && top.LocalPosition().y < 8.f); ++i) Frames(1);
  PutHero(top.Position().x, top.Position().y + 0.1f);
  Frames(10);
  ASSERT_EQ(Hero().PlayerTransform->Parent(), &top);
  const float high = HeroY();
  for (int i = 0; i < 120 && top.LocalPosition().y > 1.f; ++i) Frames(1);
  ASSERT_LT(top.LocalPosition().y, 1.f);
  EXPECT_NE(Hero().PlayerTransform->Parent(), &top);
  EXPECT_GT(HeroY(), high - 2.f);
}

// Clearing the level while the hero rides a bar does not take him into the pool with it.
TEST_F(HazardsAndGuns, LevelResetWhileRidingKeepsTheHero) {
  const std::vector<std::string> rows = {std::string(24, '.'), std::string(24, '.'), std::string(24, '.'),
                                         "S...L" + std::string(19, '.'), std::string(24, '#')};
  Start(rows);
  eng::Transform& bar = *Only<BarUpDown>().Items[1];
  PutHero(bar.Position().x, bar.Position().y + 0.1f);
  Frames(10);
  ASSERT_EQ(Hero().PlayerTransform->Parent(), &bar);
  Start(rows);
  EXPECT_TRUE(Hero().gameObject().ActiveInHierarchy());
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_EQ(Live("BarUpDown"), 1);
}

// ---------------------------------------------------------------- guns

// The gun's clock: with the hero on its left it fires as soon as the zone holds it, then every
// TimeAttack seconds; with the hero on its right never, but at once when he passes to its left,
// its clock having run on meanwhile.
TEST_F(HazardsAndGuns, GunFiresLeftOnItsClockOnlyWhileTheHeroIsOnItsLeft) {
  const std::vector<std::string> rows = {std::string(40, '.'), std::string(40, '.'),
                                         "S..........G" + std::string(28, '.'), std::string(40, '#')};
  struct Case {
    float interval;
    int seconds;
    int shots;
  } cases[] = {{5, 11, 3}, {2, 5, 3}, {3, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("every " + std::to_string(c.interval) + " s for " + std::to_string(c.seconds) + " s");
    StartArmed(rows);
    Only<Gun>().TimeAttack = c.interval;
    EXPECT_EQ(ShotsDuring(c.seconds * 60), c.shots);
  }
  // The hero on its right: nothing for longer than the interval, then a shot at once.
  StartArmed(rows);
  Gun& gun = Only<Gun>();
  PutHero(gun.GunTransfrom->Position().x + 2.f, HeroY());
  Frames(10);
  EXPECT_EQ(ShotsDuring(7 * 60), 0);
  PutHero(gun.GunTransfrom->Position().x - 2.f, HeroY());
  EXPECT_EQ(ShotsDuring(3), 1);
  EXPECT_TRUE(gun.IsActived);
}

// A gun sleeps until the zone reaches it, and stops firing once the zone has passed it, even
// with the hero back on its left (the view never scrolls back).
TEST_F(HazardsAndGuns, GunFiresOnlyInsideTheZone) {
  StartArmed({std::string(120, '.'), std::string(120, '.'), "S" + std::string(60, '.') + "G" + std::string(58, '.'),
              std::string(120, '#')});
  Gun& gun = Only<Gun>();
  EXPECT_FALSE(gun.IsActived);
  EXPECT_EQ(ShotsDuring(6 * 60), 0);
  PutHero(Cx(55), HeroY());
  EXPECT_EQ(ShotsDuring(90), 1);
  EXPECT_TRUE(gun.IsActived);
  PutHero(Cx(100), HeroY());
  Frames(120);
  EXPECT_FALSE(gun.IsActived);
  PutHero(gun.GunTransfrom->Position().x - 1.f, HeroY());
  EXPECT_EQ(ShotsDuring(6 * 60), 0);
}

// A fired bullet flies left at its speed from the muzzle and goes back to the pool once it
// leaves the zone behind the view.
TEST_F(HazardsAndGuns, BulletFliesLeftAndIsRecycledWhenItLeavesTheZone) {
  StartArmed({std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
              "..............S.........G" + std::string(15, '.'), std::string(40, '#')});
  Gun& gun = Only<Gun>();
  for (int i = 0; i < 30 && Bullets().empty(); ++i) Frames(1);
  ASSERT_EQ(Bullets().size(), 1u);
  gun.TimeAttack = 100;  // no second shot
  GunBullet& bullet = **Bullets().begin();
  EXPECT_EQ(bullet.transform().Parent(), world.map->GameMapTransform);
  EXPECT_FALSE(bullet.Render->flipX);
  const float x0 = bullet.transform().Position().x;
  EXPECT_NEAR(x0, gun.GunTransfrom->Position().x, 0.05f);
  Frames(60);
  EXPECT_NEAR(bullet.transform().Position().x, x0 - bullet.Speed, 0.06f);
  EXPECT_TRUE(bullet.InZone());
  // The zone's left edge is a unit behind the view's.
  const float leftEdge = world.camera->transform().Position().x - world.manager->Cam_Width - 1.f;
  for (int i = 0; i < 20 * 60 && bullet.gameObject().ActiveInHierarchy(); ++i) Frames(1);
  EXPECT_FALSE(bullet.gameObject().ActiveInHierarchy());
  EXPECT_NEAR(bullet.transform().Position().x, leftEdge - 0.19f, 0.15f);
  EXPECT_EQ(Live("GunBullet"), 0);
}

// Stomped from above, a bullet stops, loses its collider and drops out of the level; the hero
// bounces off it with a jump of 8.
TEST_F(HazardsAndGuns, StompedBulletDropsOutOfTheLevelAndTheHeroBounces) {
  Start({std::string(40, '.'), std::string(40, '.'), std::string(40, '.'), std::string(40, '.'),
         "S........D" + std::string(30, '.'), std::string(40, '.'), std::string(40, '#')});
  GunBullet& bullet = Only<GunBullet2>();
  const eng::Vec3 at = bullet.transform().Position();
  PutHero(at.x - 0.6f, at.y + 1.2f);
  bool bounced = false;
  for (int i = 0; i < 120 && bullet.IsActive && Hero().IsPlaying(); ++i) {
    // Keep him falling right over it.
    const eng::Vec3 b = bullet.transform().Position();
    Hero().PlayerTransform->SetPosition({b.x, HeroY(), 0});
    Frames(1);
    bounced = bounced || Hero().PlayerRigid->Velocity().y > 7.f;
  }
  ASSERT_FALSE(bullet.IsActive);
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_TRUE(bounced || Hero().PlayerRigid->Velocity().y > 7.f);
  EXPECT_FALSE(bullet.GunBulletCollider->Enabled());
  const float y = bullet.transform().Position().y;
  Frames(20);
  EXPECT_TRUE(bullet.gameObject().ActiveInHierarchy());  // still falling: the ended contact did not remove it
  EXPECT_LT(bullet.transform().Position().y, y - 0.3f);
  for (int i = 0; i < 180 && bullet.gameObject().ActiveInHierarchy(); ++i) Frames(1);
  EXPECT_FALSE(bullet.gameObject().ActiveInHierarchy());
  EXPECT_EQ(Live("GunBullet2"), 0);
}

// A bullet placed in the map waits where it is until the zone first reaches it, then flies left.
TEST_F(HazardsAndGuns, PlacedBulletSetsOffWhenTheZoneReachesIt) {
  Start({std::string(80, '.'), std::string(80, '.'), "S" + std::string(59, '.') + "D" + std::string(19, '.'),
         std::string(80, '#')});
  GunBullet2& bullet = Only<GunBullet2>();
  EXPECT_EQ(bullet.transform().Parent(), world.map->WorldObjects);  // not under the map root
  const eng::Vec3 at = bullet.transform().Position();
  EXPECT_EQ(at.x, Cx(60));
  Frames(120);
  EXPECT_EQ(bullet.transform().Position().x, at.x);
  EXPECT_FALSE(bullet.InZone());
  PutHero(Cx(50), HeroY());
  for (int i = 0; i < 120 && !bullet.InZone(); ++i) Frames(1);
  ASSERT_TRUE(bullet.InZone());
  const float x = bullet.transform().Position().x;
  Frames(30);
  EXPECT_NEAR(bullet.transform().Position().x, x - 0.5f * bullet.Speed, 0.05f);
  EXPECT_EQ(bullet.Direct.x, -1.f);
}

// One no view ever reached is collected with the level: playing the map again leaves one.
TEST_F(HazardsAndGuns, UnreachedPlacedBulletsGoWithTheLevel) {
  const std::vector<std::string> rows = {std::string(80, '.'), "S" + std::string(69, '.') + "D" + std::string(9, '.'),
                                         std::string(80, '#')};
  for (int i = 0; i < 3; ++i) {
    Start(rows);
    EXPECT_EQ(Live("GunBullet2"), 1);
  }
  world.map->ResetMap();
  EXPECT_EQ(Live("GunBullet2"), 0);
}

// A level with every kind of hazard and three guns in view left running for an hour of game
// time: what they spawn is recycled as fast as it comes, so the number of live objects stays flat.
TEST_F(HazardsAndGuns, AnHourOfPlayKeepsTheObjectCountFlat) {
  StartArmed({std::string(60, '.'), std::string(60, '.'), std::string(60, '.'),
              "...F...L..D...G...F...G..L...G....................D.........",
              "S...........U.............U.................................", std::string(60, '#')});
  const auto liveObjects = [this] {
    int n = 0;
    std::function<void(const eng::GameObject&)> count = [&](const eng::GameObject& go) {
      if (!go.ActiveInHierarchy()) return;
      ++n;
      for (const eng::Transform* child : go.transform().Children()) count(child->gameObject());
    };
    for (const eng::GameObject* root : scene().Roots()) count(*root);
    return n;
  };
  // Most and fewest live objects, and the bullets' copies, over one stretch of minutes.
  struct Stretch {
    int most = 0, fewest = 1 << 30, bulletCopies = 0;
  };
  const auto run = [&](int minutes) {
    Stretch s;
    for (int f = 0; f < minutes * 60 * 60; ++f) {
      Frames(1);
      if (f % 30) continue;
      world.manager->TimePlay = 300;  // the level's clock is not what is tested here
      const int n = liveObjects();
      s.most = std::max(s.most, n);
      s.fewest = std::min(s.fewest, n);
    }
    s.bulletCopies = Pool().CountAll("GunBullet");
    return s;
  };
  run(1);  // the placed bullets set off and leave; the guns get going
  const Stretch early = run(5);
  run(49);
  const Stretch late = run(5);
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_GT(early.most, early.fewest);  // bullets come and go
  EXPECT_LE(late.most, early.most);
  EXPECT_GE(late.fewest, early.fewest);
  EXPECT_EQ(late.bulletCopies, early.bulletCopies);
  EXPECT_EQ(Live("GunBullet2"), 1);  // the one no view reaches waits; the level reset collects it
}

// A designer's set of templates whose gun has no muzzle: that cell is left empty with one warning
// naming the map, the layer and the cell; the rest of the level is built.
class BrokenGun : public HazardsAndGuns {
 protected:
  void PrepareScene(eng::Scene& s) override {
    m_templates.Register("Prefabs", "Gun", [](eng::Scene& sc) -> eng::GameObject& {
      eng::GameObject& go = sc.CreateObject("Gun");
      go.SetActive(false);
      go.AddComponent<eng::SpriteRenderer>();
      go.AddComponent<Gun>().GunRender = go.GetComponent<eng::SpriteRenderer>();
      return go;
    });
    eng::ObjectPool::In(s, m_templates);
  }
  eng::TemplateRegistry m_templates;
};

TEST_F(BrokenGun, IsLeftOutWithOneWarningAndTheRestIsBuilt) {
  eng::LogCapture log;
  Start({std::string(20, '.'), "S...G...F...L" + std::string(7, '.'), std::string(20, '#')});
  EXPECT_EQ(Live("Gun"), 0);
  EXPECT_EQ(Live("FireRotate"), 1);
  EXPECT_EQ(Live("BarUpDown"), 1);
  ASSERT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("fixture.json: layer 'Item', index 24: number 33 is a gun without a muzzle; skipped"))
      << log.Lines().front().text;
}

}  // namespace
}  // namespace lumbro::test
