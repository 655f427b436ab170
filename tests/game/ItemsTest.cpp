// Boxes bumped from below, the pickups they release and the effects, on small fixture maps.
#include "GameFixture.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/TextMesh.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/TienProtect.h"
#include "game/items/BasicItem.h"
#include "game/items/Coin.h"
#include "game/items/HiddenCoinBox.h"
#include "game/items/ItemMove.h"
#include "game/items/ItemMove2.h"
#include "game/items/Loxo.h"
#include "game/items/Mushroom.h"
#include "game/items/Star.h"
#include "game/level/EffectSpawner.h"
#include "game/prefabs/ItemPrefabs.h"

namespace lumbro::test {
namespace {

// AsciiMap plus item numbers for any other character: the Item layer is rebuilt from the rows.
std::string ItemsMap(const std::vector<std::string>& rows, const std::map<char, int>& numbers) {
  // The caller's rows stay untouched; this copy is flattened to floor, start and empty cells, so
  // that AsciiMap sees no characters it was not given a meaning for here.
  std::vector<std::string> plain = rows;
  std::string items;
  for (auto& row : plain)
    for (char& ch : row) {
      // The list is empty just before the first cell, so this puts commas between numbers across
      // row ends too, giving one flat list, top row first.
      if (!items.empty()) items += ",";
      // The start is 45 and other cells 0 unless `numbers` names the character, and an entry there
      // wins even for 'S' or '#'. With {'X', 7} the row ".SX#" gives 0,45,7,0 and goes to AsciiMap
      // as ".S.#".
      int n = ch == 'S' ? 45 : 0;
      if (auto it = numbers.find(ch); it != numbers.end()) n = it->second;
      items += std::to_string(n);
      if (ch != '#' && ch != 'S') ch = '.';
    }
  std::string json = AsciiMap(plain);
  const size_t layer = json.find("\"name\":\"Item\"");
  // The search for the data starts at the layer's name, because other layers have a data list as
  // well. The 8 is the length of the searched text, so `begin` is the first number. AsciiMap must
  // write the name before the data, with no spaces between.
  const size_t begin = json.find("\"data\":[", layer) + 8;
  const size_t end = json.find(']', begin);
  return json.replace(begin, end - begin, items);
}

class Items : public GameFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, because the registration below needs the scene and its pool.
    // Without the registration the pool has no item templates to spawn by name.
    GameFixture::SetUp();
    RegisterItemPrefabs(eng::ObjectPool::In(scene()).Registry());
  }
  eng::ObjectPool& Pool() { return eng::ObjectPool::In(scene()); }
  // Objects of this template now in use, wherever their parent is: five made and three waiting in
  // the pool give 2.
  int Live(const char* name) { return Pool().CountAll(name) - Pool().CountInactive(name); }
  // Rows count downwards while world y grows upwards, hence the minus: cell (4, 2) lies four tiles
  // right of the origin and two below it.
  static eng::Vec2 Cell(int c, int r) { return {c * kClassicTileSize, -r * kClassicTileSize}; }
  /// The active object under the map root nearest to cell (c, r) carrying T.
  template <class T>
  T* At(int c, int r, float within = 0.05f) {
    const eng::Vec2 p = Cell(c, r);
    for (eng::Transform* child : world.map->GameMapTransform->Children()) {
      // Recycled objects are inactive, so a used-up item is not mistaken for a live one at the
      // same place.
      if (!child->gameObject().ActiveSelf()) continue;
      auto* t = child->gameObject().GetComponent<T>();
      const eng::Vec3 q = child->Position();
      // The first match in child order is returned. Each axis is tested by itself, so `within` is
      // half the side of a square; the default is far less than a tile and keeps neighbouring
      // cells out.
      if (t && std::fabs(q.x - p.x) < within && std::fabs(q.y - p.y) < within) return t;
    }
    return nullptr;
  }
  // Looks at direct children of the map root, so an effect parented to the hero is not found here;
  // the tests use Find on the hero's transform for those.
  template <class T>
  T* First() {
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf())
        if (auto* t = child->gameObject().GetComponent<T>()) return t;
    return nullptr;
  }
  /// The text of the newest score text under the map root ("" without one).
  std::string LastScoreText() {
    // Overwritten at each match, so the last active score text in child order wins; this relies on
    // new texts being added behind older ones.
    std::string text;
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == "ScoreText")
        text = child->gameObject().GetComponent<eng::TextMesh>()->Text();
    return text;
  }
  // The renderer must sit on the same object as `c`. Tests compare the returned pointer, so it is
  // the identity of the sprite that counts, not its picture.
  static const eng::Sprite* SpriteOf(const eng::Component& c) {
    return c.gameObject().GetComponent<eng::SpriteRenderer>()->sprite;
  }
  // A running total, like Score() below: tests take a reading before the action and check the
  // difference, so they do not depend on the starting value.
  int Coins() { return ManagerController::Instance->Coin; }
  int Score() { return ManagerController::Instance->Score; }
};

// A box well above the hero, who stands far to its left; the floor runs on to a wall on the right.
const std::vector<std::string> kOneBox = {"...............#", "...............#", "....X..........#",
                                          "...............#", "...............#", ".S.............#",
                                          "################"};

// One row of the bump table: the number placed in the Item layer, the hero's size at the bump, and
// what must have changed once the box has settled.
struct BumpCase {
  const char* what;
  int number;
  bool bigHero;
  const char* releases;  // template of the released object, or null
  const char* sprite;    // "used", "brick", "question"
  bool used;
  // Gains from one bump, not totals. With `points` at 0 no score text may appear either.
  int coins, points;
};

// Each case gets a fresh map and one bump, checked twice: at once for the released object and the
// moving flag, then after the bump for the box's final state and the counters.
TEST_F(Items, EachBoxKindsBump) {
  const BumpCase cases[] = {
      {"question box", 7, false, "CoinBonus", "used", true, 1, 100},
      {"hidden coin box", 17, false, "CoinBonus", "used", true, 1, 0},
      {"multi-coin brick", 36, false, "CoinBonus", "brick", false, 1, 200},
      {"mushroom box, small hero", 38, false, "Mushroom", "used", true, 0, 0},
      {"mushroom box, big hero", 38, true, "FireItem", "used", true, 0, 0},
      {"hidden mushroom brick, small hero", 50, false, "Mushroom", "used", true, 0, 0},
      {"hidden mushroom brick, big hero", 50, true, "FireItem", "used", true, 0, 0},
      {"hidden extra-life box", 46, false, "MushroomLive", "used", true, 0, 0},
      {"extra-life brick", 37, true, "MushroomLive", "used", true, 0, 0},
      {"star brick", 40, false, "Star", "used", true, 0, 0},
      {"plain brick, small hero", 5, false, nullptr, "brick", false, 0, 0},
      {"hard block, big hero (a plain block, not a brick)", 3, true, nullptr, "hard", false, 0, 0},
  };
  for (const BumpCase& k : cases) {
    SCOPED_TRACE(k.what);
    PlayMap(ItemsMap(kOneBox, {{'X', k.number}}));
    Settle();
    if (k.bigHero)
      Hero().SetBig();
    else
      Hero().SetSmall();
    BasicBox* box = At<BasicBox>(4, 2);
    ASSERT_NE(box, nullptr);
    // A name other than "used" or "brick" falls through to the tile sheet, which counts from 0
    // while map numbers count from 1: the hard block, number 3, must still show sprites[2].
    const eng::Sprite* expected = std::string(k.sprite) == "used"    ? world.map->ImgBoxActived
                                  : std::string(k.sprite) == "brick" ? world.map->ImgBoxNormal
                                                                     : &world.map->ImgTiles->sprites[2];
    // Read after the hero's size is set and before the bump, so the differences below belong to
    // the bump alone.
    const int coins = Coins(), score = Score();
    box->PlayerHitBox();
    for (const char* kind : {"CoinBonus", "Mushroom", "FireItem", "MushroomLive", "Star"}) {
      // The null test must come first, since a std::string cannot be compared with a null pointer.
      // With no release named, all five kinds must count 0.
      const bool released = k.releases && std::string(kind) == k.releases;
      EXPECT_EQ(Live(kind), released ? 1 : 0) << kind << ": released at once, nothing else";
    }
    EXPECT_TRUE(BasicBox::IsMoving);
    // At 60 frames a second 16 frames are about 0.27 s, just past both times.
    Frames(16);  // the 0.24 s bump (and the 0.2 s wait of the question box's coin)
    EXPECT_FALSE(BasicBox::IsMoving) << "settled after 0.24 s";
    EXPECT_NEAR(box->transform().Position().y, Cell(4, 2).y, 1e-4f) << "back at its resting height";
    EXPECT_EQ(box->IsActived, k.used);
    EXPECT_EQ(SpriteOf(*box), expected);
    EXPECT_TRUE(box->gameObject().GetComponent<eng::SpriteRenderer>()->Enabled());
    EXPECT_FALSE(box->gameObject().GetComponent<eng::Collider2D>()->IsTrigger()) << "solid after the bump";
    EXPECT_EQ(Coins() - coins, k.coins);
    EXPECT_EQ(Score() - score, k.points);
    EXPECT_EQ(LastScoreText(), k.points ? std::to_string(k.points) : "");
    if (k.used) {
      // The second bump gets 15 frames, 0.25 s, to finish, so a late coin would be seen. The gains
      // are still measured from before the first bump.
      box->PlayerHitBox();
      Frames(15);
      EXPECT_EQ(Coins() - coins, k.coins) << "a used box gives nothing more";
      EXPECT_EQ(Score() - score, k.points);
    }
  }
}

TEST_F(Items, HiddenBoxesStartInvisibleAndSoft) {
  // 17 holds a coin and 46 an extra life; both must start without a picture and with a trigger
  // collider, which lets the hero pass through.
  for (int number : {17, 46}) {
    PlayMap(ItemsMap(kOneBox, {{'X', number}}));
    BasicBox* box = At<BasicBox>(4, 2);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->gameObject().GetComponent<eng::SpriteRenderer>()->Enabled()) << number;
    EXPECT_TRUE(box->gameObject().GetComponent<eng::Collider2D>()->IsTrigger()) << number;
  }
}

TEST_F(Items, OnlyOneBoxJumpsAtATime) {
  PlayMap(ItemsMap(
      {"..............", "..A.C.M.......", "..............", "..............", ".S............", "##############"},
      {{'A', 7}, {'C', 7}, {'M', 38}}));
  Settle();
  BasicBox *first = At<BasicBox>(2, 1), *coinBox = At<BasicBox>(4, 1), *mushroomBox = At<BasicBox>(6, 1);
  ASSERT_TRUE(first && coinBox && mushroomBox);
  const int coins = Coins();
  first->PlayerHitBox();
  // Two frames are well inside the 0.24 s bump, so the first box is still moving when the other
  // two are hit.
  Frames(2);
  coinBox->PlayerHitBox();
  mushroomBox->PlayerHitBox();
  EXPECT_FALSE(coinBox->IsActived) << "a question box ignores the bump while another box moves";
  EXPECT_TRUE(mushroomBox->IsActived) << "the mushroom box gives its reward all the same";
  EXPECT_EQ(Live("Mushroom"), 1);
  // Three more frames would be enough for a box that had started its jump to have left its resting
  // height.
  Frames(3);
  EXPECT_FLOAT_EQ(mushroomBox->transform().Position().y, Cell(6, 1).y) << "but does not jump";
  EXPECT_FLOAT_EQ(coinBox->transform().Position().y, Cell(4, 1).y);
  // That makes 25 frames, about 0.42 s, since the first bump, so the shared moving flag has been
  // cleared.
  Frames(20);
  EXPECT_FALSE(BasicBox::IsMoving);
  EXPECT_EQ(Coins() - coins, 1) << "only the first box paid";
  coinBox->PlayerHitBox();
  EXPECT_TRUE(coinBox->IsActived) << "once the first has settled the next one bumps";
}

TEST_F(Items, BigHeroBreaksAPlainBrick) {
  PlayMap(ItemsMap(kOneBox, {{'X', 5}}));
  Settle();
  Hero().SetBig();
  BasicBox* brick = At<BasicBox>(4, 2);
  ASSERT_NE(brick, nullptr);
  // Spawned tiles carry their map number as name; this makes sure the plain brick is the one under
  // test.
  ASSERT_EQ(brick->gameObject().Name(), "5");
  const int score = Score();
  brick->PlayerHitBox();
  EXPECT_TRUE(BasicBox::IsMoving);
  // Seven frames are about 0.12 s, just past the break and early enough for the fragments and the
  // score text to be alive still.
  Frames(7);  // 0.1 s up, then it breaks
  EXPECT_FALSE(brick->gameObject().ActiveSelf()) << "recycled into its pool";
  // The flag is shared by all boxes, so a brick that vanishes in mid-bump has to clear it; left
  // set, it would make question boxes ignore later bumps.
  EXPECT_FALSE(BasicBox::IsMoving);
  EXPECT_EQ(Score() - score, 20);
  EXPECT_EQ(LastScoreText(), "20");
  auto* fragments = First<eng::ParticleBurst>();
  ASSERT_NE(fragments, nullptr) << "brick-break effect under the map root";
  EXPECT_EQ(fragments->gameObject().TemplateName(), "BrickBreakEffect");
  EXPECT_GT(fragments->AliveCount(), 0);
  EXPECT_NEAR(fragments->transform().Position().x, Cell(4, 2).x, 1e-4f);
  Frames(60);
  EXPECT_EQ(Live("BrickBreakEffect"), 0) << "the effect recycles itself";
  EXPECT_EQ(Live("ScoreText"), 0) << "so does the score text";
}

TEST_F(Items, BumpCollectsTheCoinOnTop) {
  PlayMap(ItemsMap(
      {"..............", "....o.........", "....X.........", "..............", ".S............", "##############"},
      {{'X', 5}, {'o', 26}}));
  Settle();
  Coin* coin = At<Coin>(4, 1);
  ASSERT_NE(coin, nullptr);
  const int coins = Coins(), score = Score();
  // The hero keeps his starting size, which has to be small here: a big hero would break this
  // brick after 0.1 s and add 20 points to the score checked below.
  At<BasicBox>(4, 2)->PlayerHitBox();
  Frames(7);
  EXPECT_EQ(Coins() - coins, 1);
  EXPECT_EQ(Score() - score, 0) << "a coin knocked from below gives no points";
  // The collider goes at once while the coin is still vanishing, so neither the bump nor the hero
  // can find it a second time.
  EXPECT_FALSE(coin->gameObject().GetComponent<eng::CircleCollider2D>()->Enabled()) << "collected once only";
  EXPECT_EQ(Live("HitCoinEffect"), 1);
  Frames(30);
  EXPECT_FALSE(coin->gameObject().ActiveSelf()) << "the end of its vanish recycles it";
}

// Stands in for a real monster: the override counts the call and does not pass it on to the base
// class, so no points or death effects mix into the result.
class CountingMonster final : public MonsterBase {
 public:
  int knockedOut = 0;
  void KillMonsterMode2() override { ++knockedOut; }
};

TEST_F(Items, BumpKnocksOffTheMonsterOnTop) {
  PlayMap(ItemsMap(kOneBox, {{'X', 5}}));
  Settle();
  eng::GameObject& go = scene().CreateObject("Walker");
  // The monster is built by hand, so it needs the tag, the layer and a collider of its own for the
  // bump to find it.
  go.SetTag(std::string(Tags::Monster));
  go.SetLayer(Layers::Monster);
  go.AddComponent<eng::BoxCollider2D>().SetSize({0.5f, 0.5f});
  auto& monster = go.AddComponent<CountingMonster>();
  // Half the 0.5 collider is 0.25 and half a tile 0.28; lowering the centre by 0.02 leaves the
  // feet about 0.01 above the brick.
  go.transform().SetPosition({Cell(4, 1).x, Cell(4, 1).y - 0.02f, 0});
  const int coins = Coins(), score = Score();
  At<BasicBox>(4, 2)->PlayerHitBox();
  Frames(16);
  // Exactly one: a bump lasting several frames must not knock the same monster out repeatedly.
  EXPECT_EQ(monster.knockedOut, 1);
  EXPECT_EQ(Coins() - coins, 0);
  EXPECT_EQ(Score() - score, 0) << "the monster's own code gives its points";
}

TEST_F(Items, MultiCoinBrickPaysForThreeSeconds) {
  PlayMap(ItemsMap(kOneBox, {{'X', 36}}));
  Settle();
  auto* brick = At<HiddenCoinBox>(4, 2);
  ASSERT_NE(brick, nullptr);
  const int coins = Coins(), score = Score();
  int bumps = 0;
  // 25 frames are about 0.42 s, longer than a bump, so the brick is at rest at each hit. The
  // eighth hit falls at about 2.92 s and the loop ends at about 3.33 s.
  while (brick->TimeCount() < 3.f) {  // a bump every 25 frames
    brick->PlayerHitBox();
    ++bumps;
    EXPECT_FALSE(brick->IsActived);
    Frames(25);
    // Ends the loop with a failure if the brick's clock never gets to three seconds.
    ASSERT_LT(bumps, 12);
  }
  EXPECT_EQ(bumps, 8) << "every bump of the first three seconds pays";
  // The ninth bump still pays, and in the same call turns the brick into a used box.
  brick->PlayerHitBox();
  EXPECT_TRUE(brick->IsActived) << "the first bump after three seconds empties it";
  EXPECT_EQ(SpriteOf(*brick), world.map->ImgBoxActived);
  Frames(30);
  brick->PlayerHitBox();
  // The tenth bump above gave nothing: eight in the loop and the emptying one make 9 coins and
  // 1800 points.
  EXPECT_EQ(Coins() - coins, bumps + 1);
  EXPECT_EQ(Score() - score, 200 * (bumps + 1));
}

TEST_F(Items, HiddenBoxAboveAnotherBoxStaysHidden) {
  for (int number : {17, 50}) {
    // The block directly below covers the hidden box, so a hit from beneath could not really reach
    // it; PlayerHitBox must then do nothing at all.
    PlayMap(ItemsMap(
        {"..............", "....H.........", "....X.........", "..............", ".S............", "##############"},
        {{'H', number}, {'X', 3}}));
    Settle();
    BasicBox* hidden = At<BasicBox>(4, 1);
    ASSERT_NE(hidden, nullptr);
    hidden->PlayerHitBox();
    EXPECT_FALSE(hidden->IsActived) << number;
    EXPECT_FALSE(BasicBox::IsMoving) << number;
    // One sum serves both numbers: 17 would release a coin and 50 a mushroom.
    EXPECT_EQ(Live("CoinBonus") + Live("Mushroom"), 0) << number;
  }
}

TEST_F(Items, HiddenBoxAppearsOnlyFromBelow) {
  // The hero drops through it from above, then jumps into it from below.
  PlayMap(ItemsMap({"...S......", "..........", "...H......", "..........", "..........", "##########"}, {{'H', 17}}));
  BasicBox* hidden = At<BasicBox>(3, 2);
  ASSERT_NE(hidden, nullptr);
  Settle();
  // Row 3 is the cell just under the box, so being lower than its centre shows the hero went right
  // through, and the jump below meets the box from beneath.
  EXPECT_LT(HeroY(), Cell(3, 3).y) << "fell through the invisible box";
  EXPECT_FALSE(hidden->IsActived);
  EXPECT_TRUE(hidden->gameObject().GetComponent<eng::Collider2D>()->IsTrigger());
  const int coins = Coins();
  Press(eng::Key::Space);
  Hold(eng::Key::Space);
  Frames(40);
  EXPECT_TRUE(hidden->IsActived) << "revealed by the head";
  EXPECT_TRUE(hidden->gameObject().GetComponent<eng::SpriteRenderer>()->Enabled());
  EXPECT_FALSE(hidden->gameObject().GetComponent<eng::Collider2D>()->IsTrigger());
  EXPECT_EQ(Coins() - coins, 1);
}

TEST_F(Items, PowerUpsRiseOutOfTheirBox) {
  struct RiseCase {
    int number;
    const char* released;
    bool walks;
  } cases[] = {{38, "Mushroom", true}, {37, "MushroomLive", true}, {40, "Star", true}};
  for (const RiseCase& k : cases) {
    SCOPED_TRACE(k.released);
    PlayMap(ItemsMap(kOneBox, {{'X', k.number}}));
    Settle();
    At<BasicBox>(4, 2)->PlayerHitBox();
    eng::GameObject* item = nullptr;
    for (eng::Transform* child : world.map->GameMapTransform->Children())
      if (child->gameObject().ActiveSelf() && child->gameObject().TemplateName() == k.released)
        item = &child->gameObject();
    ASSERT_NE(item, nullptr);
    auto* collider = item->GetComponent<eng::Collider2D>();
    auto* walker = item->GetComponent<ItemMove>();
    // Collider and walker are both off during the rise, so the item neither touches the box it
    // comes out of nor wanders sideways.
    EXPECT_FALSE(collider->Enabled()) << "cannot be taken while rising";
    EXPECT_FALSE(walker->Enabled());
    EXPECT_EQ(item->GetComponent<eng::SpriteRenderer>()->sortingOrder, -1) << "behind the box";
    EXPECT_NEAR(item->transform().Position().y, Cell(4, 2).y + 0.1f, 1e-4f);
    Frames(18);  // 0.3 s
    // It starts 0.1 above the box's centre and climbs one tile of 0.56, hence 0.66.
    EXPECT_NEAR(item->transform().Position().y, Cell(4, 2).y + 0.66f, 0.02f) << "one tile up";
    EXPECT_TRUE(collider->Enabled());
    EXPECT_EQ(walker->Enabled(), k.walks);
    EXPECT_EQ(item->GetComponent<eng::SpriteRenderer>()->sortingOrder, 1);
    EXPECT_EQ(item->GetComponent<eng::Rigidbody2D>()->GravityScale(), 1.f);
  }
}

TEST_F(Items, FireItemStaysWhereItLands) {
  PlayMap(ItemsMap(kOneBox, {{'X', 38}}));
  Settle();
  Hero().SetBig();
  At<BasicBox>(4, 2)->PlayerHitBox();
  Frames(60);
  // The fire item carries the same Mushroom component, so the template name below is what tells
  // the two apart.
  auto* fire = First<Mushroom>();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->gameObject().TemplateName(), "FireItem");
  EXPECT_NEAR(fire->transform().Position().x, Cell(4, 2).x, 1e-3f);
  // Half a tile up to the box's top, 0.28, plus 0.25 from there to the item's centre.
  EXPECT_NEAR(fire->transform().Position().y, Cell(4, 2).y + 0.28f + 0.25f, 0.03f) << "resting on the box";
}

TEST_F(Items, MushroomWalksRightTurnsAtWallsPassesTriggers) {
  // On the floor: a hidden box (a trigger) two tiles to the right, a wall after it.
  PlayMap(ItemsMap({"...........", "...........", "...........", "..S.......#", "...X.H....#", "###########"},
                   {{'X', 3}, {'H', 17}}));
  Settle();
  // Spawned without a bump, at the centre of the hard block, so it rises out of the block as it
  // would out of a box.
  EffectSpawner::Instance->CreateMushroom(Cell(3, 4).x, Cell(3, 4).y);
  auto* mushroom = First<Mushroom>();
  ASSERT_NE(mushroom, nullptr);
  auto* walker = mushroom->gameObject().GetComponent<ItemMove>();
  Frames(40);  // rise, land on the block, walk on
  ASSERT_TRUE(walker->Enabled());
  EXPECT_FALSE(walker->MovingLeft()) << "starts to the right";
  float x = mushroom->transform().Position().x;
  Frames(30);
  // 30 frames are half a second, so 2 units per second make 1 unit.
  EXPECT_NEAR(mushroom->transform().Position().x - x, 1.f, 0.05f) << "2 units per second";
  float furthest = x;
  bool turned = false;
  // Stops at the first frame of leftward movement; 240 frames, 4 s, bound the wait.
  for (int i = 0; i < 240 && !turned; ++i) {
    Frames(1);
    furthest = std::max(furthest, mushroom->transform().Position().x);
    turned = walker->MovingLeft();
  }
  ASSERT_TRUE(turned);
  // Half a tile is 0.28, so 0.3 past the centre lies beyond the hidden box's right edge.
  EXPECT_GT(furthest, Cell(5, 4).x + 0.3f) << "walked through the trigger";
  // The first 0.28 goes from the wall's centre to its face, the second is the gap left between
  // that face and the mushroom's centre.
  EXPECT_NEAR(furthest, Cell(10, 4).x - 0.28f - 0.28f, 0.05f) << "turned back 0.28 before the wall";
  x = mushroom->transform().Position().x;
  Frames(15);
  EXPECT_NEAR(mushroom->transform().Position().x - x, -0.5f, 0.05f);
}

TEST_F(Items, StarBouncesEveryTimeItComesDown) {
  PlayMap(ItemsMap(kOneBox, {{'X', 40}}));
  Settle();
  At<BasicBox>(4, 2)->PlayerHitBox();
  auto* star = First<Star>();
  ASSERT_NE(star, nullptr);
  auto* body = star->gameObject().GetComponent<eng::Rigidbody2D>();
  int bounces = 0;
  float previous = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    const float vy = body->Velocity().y;
    // Counts the step from falling or resting to a fast rise. On the next frame `previous` is
    // positive, so one bounce is not counted twice; 2.5 leaves room for gravity already slowing
    // the 3.
    if (previous <= 0.f && vy > 2.5f) {
      ++bounces;
      EXPECT_NEAR(vy, 3.f, 0.3f);
    }
    previous = vy;
  }
  EXPECT_GE(bounces, 3) << "in 3.3 s";
  EXPECT_GT(star->transform().Position().x, Cell(6, 2).x) << "and moves on to the right";
}

TEST_F(Items, TakingAPowerUp) {
  struct TakeCase {
    const char* what;
    const char* spawn;
    bool bigBefore;
    bool bigAfter, canAttack;
    int lives;
    const char* text;
  } cases[] = {
      {"mushroom", "Mushroom", false, true, false, 0, ""},
      {"extra life", "MushroomLive", false, false, false, 1, "1UP"},
      {"fire item, small hero", "FireItem", false, true, false, 0, ""},
      {"fire item, big hero", "FireItem", true, true, true, 0, ""},
  };
  for (const TakeCase& k : cases) {
    SCOPED_TRACE(k.what);
    PlayMap(AsciiMap(kOneBox));
    Settle();
    // SetSmall comes before SetBig, so a case that starts big also starts without fire.
    Hero().SetSmall();  // and without fire
    if (k.bigBefore) Hero().SetBig();
    const int lives = ManagerController::Instance->Live;
    eng::GameObject& go = Pool().Spawn(k.spawn, world.map->GameMapTransform, {3, -3, 0}, true);
    auto* item = go.GetComponent<Mushroom>();
    // Spawned straight from the pool instead of through a box or EffectSpawner, the item has to be
    // started by hand.
    item->Init();
    // 20 frames are past the 0.3 s rise, so the collider is on again and finding it off below is
    // the work of the pick-up.
    Frames(20);
    item->PlayerHitMushRoom();
    EXPECT_FALSE(go.GetComponent<eng::Collider2D>()->Enabled()) << "not found again by the next probe";
    EXPECT_EQ(Hero().IsBig(), k.bigAfter);
    EXPECT_EQ(Hero().CanAttack(), k.canAttack);
    EXPECT_EQ(ManagerController::Instance->Live - lives, k.lives);
    EXPECT_EQ(LastScoreText(), k.text);
    EXPECT_EQ(Live("HitMushroomEffect"), 1);
    EXPECT_EQ(Hero().PlayerTransform->Find("HitMushroomEffect") != nullptr, true) << "the effect rides on the hero";
    Frames(7);
    EXPECT_FALSE(go.ActiveSelf()) << "shrunk away into its pool";
    Frames(30);
    EXPECT_EQ(Live("HitMushroomEffect"), 0);
  }
}

TEST_F(Items, TakingTheStar) {
  PlayMap(AsciiMap(kOneBox));
  eng::GameObject& guardian = scene().CreateObject("Guardian");
  // TienProtect hides its own object while the level settles, so the star has to wake it.
  guardian.AddComponent<TienProtect>();
  Settle();
  ASSERT_FALSE(guardian.ActiveSelf()) << "the guardian waits hidden";
  EffectSpawner::Instance->CreateStar(3, -3);
  auto* star = First<Star>();
  ASSERT_NE(star, nullptr);
  Frames(20);
  star->PlayerHitStar();
  EXPECT_TRUE(guardian.ActiveSelf()) << "called in";
  EXPECT_NE(Hero().PlayerTransform->Find("HitMushroomEffect"), nullptr);
  EXPECT_FALSE(star->gameObject().GetComponent<eng::CircleCollider2D>()->Enabled());
  // The walker stops as well, so the star shrinks away on the spot.
  EXPECT_FALSE(star->gameObject().GetComponent<ItemMove2>()->Enabled());
  Frames(7);
  EXPECT_FALSE(star->gameObject().ActiveSelf());
}

TEST_F(Items, CoinTakenByTheHeroVanishes) {
  PlayMap(ItemsMap(kOneBox, {{'X', 26}}));
  Coin* coin = At<Coin>(4, 2);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->gameObject().Layer(), Layers::Coin);
  EXPECT_TRUE(coin->gameObject().CompareTag(Tags::Coin));
  coin->PlayerHitCoin();
  EXPECT_EQ(Live("HitCoinEffect"), 1);
  Frames(30);
  EXPECT_FALSE(coin->gameObject().ActiveSelf());
  // A recycled coin comes back whole.
  eng::GameObject& again = Pool().Spawn("CoinPrefabs", nullptr, {0, 0, 0}, true);
  // The map had a single coin, so the pool must hand back that very object; this makes the
  // collider check below a test of its reset.
  EXPECT_EQ(&again, &coin->gameObject());
  EXPECT_TRUE(again.GetComponent<eng::CircleCollider2D>()->Enabled());
}

TEST_F(Items, HeroCollectsWhatHeRunsInto) {
  PlayMap(ItemsMap({std::string(30, '.'), std::string(30, '.'), ".S..o" + std::string(25, '.'), std::string(30, '#')},
                   {{'o', 26}}));
  Settle();
  Hero().SetSmall();
  Coin* coin = At<Coin>(4, 2);
  ASSERT_NE(coin, nullptr);
  // The mushroom walks right from column 8, ahead of the hero, who passes the coin in column 4
  // before catching up with it.
  EffectSpawner::Instance->CreateMushroom(Cell(8, 2).x, Cell(8, 2).y);
  const int coins = Coins(), score = Score();
  Hold(eng::Key::Right);
  for (int i = 0; i < 240 && !Hero().IsBig(); ++i) Frames(1);
  EXPECT_FALSE(coin->gameObject().ActiveSelf());
  EXPECT_EQ(Coins() - coins, 1);
  EXPECT_TRUE(Hero().IsBig()) << "caught up with the walking mushroom";
  // 50 for the coin run into, where one knocked from below gives nothing, and 1000 for the
  // mushroom.
  EXPECT_EQ(Score() - score, 50 + 1000);
}

TEST_F(Items, FollowerEffectsSitOnTheirParent) {
  PlayMap(AsciiMap(kOneBox));
  Settle();
  // 50, 50 is far from the hero, so an effect that used the coordinates would fail the position
  // check.
  EffectSpawner::Instance->CreateCoinEffectFollowPlayer(50, 50, Hero().PlayerTransform);
  eng::Transform* fx = Hero().PlayerTransform->Find("CoinEffectFollowPlayer");
  ASSERT_NE(fx, nullptr);
  EXPECT_NEAR(fx->Position().x, HeroX(), 1e-4f) << "the coordinates are not used";
  Frames(40);
  EXPECT_EQ(Hero().PlayerTransform->Find("CoinEffectFollowPlayer"), nullptr) << "gone after its moment";
}

TEST_F(Items, SpringSitsHalfATileLowAndSprings) {
  PlayMap(ItemsMap(kOneBox, {{'X', 24}}));
  // The spring sits 0.28 below its cell's centre, which the default tolerance of 0.05 would miss;
  // 0.3 just reaches it.
  auto* spring = At<Loxo>(4, 2, 0.3f);
  ASSERT_NE(spring, nullptr);
  EXPECT_NEAR(spring->transform().Position().y, Cell(4, 2).y - 0.28f, 1e-4f);
  EXPECT_TRUE(spring->gameObject().CompareTag(Tags::Loxo));
  auto* anim = spring->gameObject().GetComponent<eng::SpriteAnimation>();
  EXPECT_EQ(anim->Current(), "Normal");
  spring->LoxoActive();
  EXPECT_EQ(anim->Current(), "Active");
}

}  // namespace
}  // namespace lumbro::test

namespace lumbro::test {
namespace {

// Built on GameFixture rather than Items: the spring comes from the level builder, with no item
// templates registered by the test.
class SpringInLevel : public GameFixture {};

// The spring placed by the level builder (Item 24): a hero dropping onto it is thrown up at 15.
TEST_F(SpringInLevel, ARealSpringBouncesTheHeroWhoLandsOnIt) {
  const int w = 12, h = 6;
  std::string map, item;
  for (int i = 0; i < w * h; ++i) {
    if (i) {
      map += ",";
      item += ",";
    }
    map += i / w == 5 ? "1" : "0";
    // Cells are numbered row by row, 12 to a row: 18 is column 6 of row 1, the start, and 54 is
    // column 6 of row 4, the spring right below it on the floor.
    item += i == 1 * w + 6 ? "45" : (i == 4 * w + 6 ? "24" : "0");
  }
  // The collider is in pixels at 56 a tile: y 280 is the top of row 5, and 672 is the full width
  // of 12 tiles.
  PlayMap("{\"width\":12,\"height\":6,\"layers\":[{\"name\":\"Map\",\"data\":[" + map +
          "]},{\"name\":\"Item\",\"data\":[" + item +
          "]},{\"name\":\"Collider\",\"objects\":[{\"x\":0,\"y\":280,\"polygon\":[{\"x\":0,\"y\":0},{\"x\":672,"
          "\"y\":0},{\"x\":672,\"y\":56},{\"x\":0,\"y\":56}]}]}]}");
  float top = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    // No key is pressed, so the hero just falls; starting from 0, the maximum ignores the fall and
    // keeps the upward speed the spring gives.
    top = std::max(top, Hero().PlayerRigid->Velocity().y);
  }
  // Speed is read after whole frames, so the full 15 must still be there at the end of one, before
  // gravity takes some of it.
  EXPECT_FLOAT_EQ(top, 15.f);
}

}  // namespace
}  // namespace lumbro::test
