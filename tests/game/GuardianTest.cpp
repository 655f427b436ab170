// The guardian that comes with the star: how long it stays (and with it the hero's invincibility),
// where it keeps station and which way it faces.
#include "GameFixture.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "game/hero/TienProtect.h"
#include "game/prefabs/ItemPrefabs.h"

namespace lumbro::test {
namespace {

const std::vector<std::string> kFlat = {std::string(40, '.'),
                                        std::string(40, '.'),
                                        std::string(40, '.'),
                                        std::string(40, '.'),
                                        ".........S" + std::string(30, '.'),
                                        std::string(40, '#')};

class Guardian : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    RegisterItemPrefabs(eng::ObjectPool::In(scene()).Registry());  // the real star (idempotent)
    if (!TienProtect::Instance) {
      // The game scene does not build the guardian yet: build it the way it will, with the
      // hero's listener that his start would have added.
      BuildTienProtect(scene(), eng::AssetStore::Instance(), Hero());
      PlayerController* hero = &Hero();
      TienProtect::Instance->OnTienExit.push_back([hero] { hero->OnTienExit(); });
      scene().FlushStarts();
    }
    TienProtect::Instance->OnTienExit.push_back([this] { ++exits; });
    PlayMap(AsciiMap(kFlat));
    Settle();
  }
  TienProtect& G() { return *TienProtect::Instance; }
  bool Present() { return G().gameObject().ActiveSelf(); }
  eng::Vec3 GPos() { return G().transform().Position(); }
  eng::Vec2 HeroPos() { return Hero().PlayerTransform->Position().xy(); }
  float Scale() { return G().transform().LocalScale().x; }
  void TakeStar() {
    eng::ObjectPool::In(scene()).Spawn("Star", nullptr, {HeroX(), HeroY() + 0.3f, 0});
    Frames(1);
  }
  int exits = 0;
};

TEST_F(Guardian, StarVisitLastsTwelveSecondsAndASecondStarDoesNotLengthenIt) {
  EXPECT_FALSE(Present()) << "hidden from the scene's start";
  TakeStar();
  ASSERT_TRUE(Present()) << "the star calls the guardian";
  EXPECT_TRUE(Hero().IsImmortal());
  Frames(5 * 60);
  TakeStar();                         // a second star while it is still there
  Frames(11 * 60 + 52 - 5 * 60 - 1);  // 11.9 s since the first star
  EXPECT_TRUE(Present());
  EXPECT_TRUE(Hero().IsImmortal());
  EXPECT_EQ(exits, 0);
  Frames(12);  // 12.1 s
  EXPECT_FALSE(Present());
  EXPECT_FALSE(Hero().IsImmortal()) << "invincibility ends with the guardian's exit";
  EXPECT_EQ(exits, 1);
  Frames(60);
  EXPECT_EQ(exits, 1) << "raised once per visit";
}

TEST_F(Guardian, DeathSendsItAwayWithoutTheExitEvent) {
  TakeStar();
  Hero().Kill();
  Frames(150);  // past the 2.3 s of the after-death sequence
  EXPECT_FALSE(Present());
  EXPECT_EQ(exits, 0);
}

TEST_F(Guardian, DropsInThenKeepsStationBehindTheHeroFacingHisWay) {
  const float dt = kFrame;
  G().gameObject().SetActive(true);
  const eng::Vec2 drop = HeroPos() + eng::Vec2{0, 4};
  EXPECT_NEAR(GPos().x, drop.x, 1e-4);
  EXPECT_NEAR(GPos().y, drop.y, 1e-4);
  Frames(1);
  EXPECT_NEAR((GPos().xy() - drop).Length(), 3.f * dt, 1e-4) << "descends at 3 units per second";
  EXPECT_LT(Scale(), 0.f) << "flying left to the station of a hero facing right";
  EXPECT_EQ(GPos().z, 0.f);

  struct Case {
    const char* what;
    bool heroLeft;
    float stationX;
    float scaleOnTheWay;
    float scaleAtStation;
  };
  const Case cases[] = {
      {"hero faces right: station on his left", false, -0.5f, -1.f, 1.f},
      {"hero faces left: station on his right", true, 0.5f, 1.f, -1.f},
      {"back to the right", false, -0.5f, -1.f, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hero().PlayerAnimation()->SetFlipX(c.heroLeft);
    const eng::Vec3 before = GPos();
    Frames(1);
    const float moved = (GPos().xy() - before.xy()).Length();
    if (std::fabs(before.x - (HeroPos().x + c.stationX)) > 0.1f) {
      EXPECT_NEAR(moved, 3.f * dt, 1e-4) << "crosses over at 3 units per second";
      EXPECT_EQ(Scale(), c.scaleOnTheWay);
    }
    Frames(90);
    EXPECT_NEAR(GPos().x, HeroPos().x + c.stationX, 0.01f);
    EXPECT_NEAR(GPos().y, HeroPos().y + 1.f, 0.01f);
    EXPECT_EQ(Scale(), c.scaleAtStation);
  }

  // Running right, the guardian trails its station by a fifth of a second's approach.
  Hold(eng::Key::Right);
  Frames(120);
  const float stationX = HeroPos().x - 0.5f;
  EXPECT_LT(GPos().x, stationX - 0.1f);
  EXPECT_EQ(Scale(), 1.f);
  Hold(eng::Key::Right, false);

  // Leaving: up and to the right at 5 units per second, facing right.
  Frames(10 * 60 + 1 - static_cast<int>(G().time * 60.f));
  ASSERT_GE(G().time, 10.f);
  const eng::Vec3 before = GPos();
  Frames(1);
  EXPECT_NEAR((GPos().xy() - before.xy()).Length(), 5.f * dt, 1e-3);
  EXPECT_GT(GPos().x, before.x);
  EXPECT_GT(GPos().y, before.y);
  EXPECT_EQ(Scale(), 1.f);
}

}  // namespace
}  // namespace lumbro::test
