// The designer's tools over a map file: the whole level in one picture, and a level that reloads
// when its file is saved again.
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Overview.h"
#include "app/Watch.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

namespace fs = std::filesystem;

// Ground along the whole bottom, the hero's start on the left.
std::vector<std::string> Field() {
  return {
      "..............................", "..............................", "..............................",
      "..S...........................", "##############################", "##############################",
  };
}

class DesignerTools : public GameFixture {
 protected:
  fs::path MapFile() const { return dir() / "designer.json"; }
  void Save(const std::string& text) { std::ofstream(MapFile(), std::ios::trunc) << text; }
  LevelChoice Choice() const { return {kModeClassic, 1, 1, MapFile().string()}; }
};

TEST_F(DesignerTools, TheOverviewDrawsTheWholeLevelAtTheGivenHeight) {
  std::vector<std::string> rows = Field();
  rows[1][29] = 'B';  // a brick in the top right corner cell's row
  Save(AsciiMap(rows));
  ASSERT_EQ(StartLevel(world, Choice()), "");
  const fs::path png = dir() / "overview.png";
  std::string error;
  ASSERT_TRUE(SaveOverview(scene(), world, png.string(), 60, error)) << error;

  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->h, 60);
  EXPECT_EQ(picture->w, 300) << "30 columns of 6 rows at 10 pixels a tile";
  const auto pixel = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const auto sky = pixel(picture->w / 2, 2);
  // the ground reaches both ends of the picture, the brick stands in its last column
  for (int x : {2, picture->w / 2, picture->w - 3}) EXPECT_NE(pixel(x, picture->h - 3), sky) << "ground at x " << x;
  EXPECT_NE(pixel(picture->w - 5, 15), sky) << "the brick";
  EXPECT_EQ(pixel(picture->w - 5, 35), sky) << "the air under it";
  SDL_FreeSurface(picture);

  // a level that failed to load has nothing to draw
  Save("{ not a map");
  StartLevel(world, Choice());
  EXPECT_FALSE(SaveOverview(scene(), world, (dir() / "none.png").string(), 60, error));
  EXPECT_NE(error.find("designer.json"), std::string::npos) << error;
}

TEST_F(DesignerTools, ASavedMapReloadsKeepingTheHeroWhereHeStandsIfThereIsRoom) {
  Save(AsciiMap(Field()));
  ASSERT_EQ(StartLevel(world, Choice()), "");
  MapWatch watch(Choice());
  Settle();
  const float startX = HeroX();
  const float standX = 10 * world.map->_size;
  Hero().PlayerTransform->SetPosition({standX, HeroY(), 0});
  Settle();
  EXPECT_FALSE(watch.Poll(world, 0)) << "nothing changed";

  // a brick further on: reloaded, the hero stays where he stands
  std::vector<std::string> rows = Field();
  rows[1][20] = 'B';
  Save(AsciiMap(rows));
  EXPECT_FALSE(watch.Poll(world, MapWatch::kPollFrames)) << "seen changing: it may be half written yet";
  EXPECT_FALSE(watch.Poll(world, MapWatch::kPollFrames + 1)) << "looks only every " << MapWatch::kPollFrames << " frames";
  ASSERT_TRUE(watch.Poll(world, 2 * MapWatch::kPollFrames));
  EXPECT_EQ(watch.LastError(), "");
  EXPECT_NEAR(HeroX(), standX, 0.05f);
  Settle();
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_TRUE(Hero().CheckGround());

  // saves that cannot be loaded: the error says so and the level plays on as it was
  const struct {
    const char* what;
    std::string text;
  } broken[] = {
      {"cut short", AsciiMap(rows).substr(0, 200)},
      {"no layers", "{\"width\":30,\"height\":6,\"tilewidth\":56,\"tileheight\":56}"},
  };
  for (const auto& save : broken) {
    SCOPED_TRACE(save.what);
    Save(save.text);
    EXPECT_FALSE(watch.Poll(world, 0));
    EXPECT_FALSE(watch.Poll(world, 0));
    EXPECT_EQ(watch.LastError().rfind("not reloaded", 0), 0u) << watch.LastError();
    EXPECT_NE(watch.LastError().find("designer.json"), std::string::npos) << watch.LastError();
    EXPECT_EQ(world.map->LastLoadError, "") << "no level-not-available panel";
    EXPECT_EQ(world.map->Width, 30);
    Frames(30);
    EXPECT_TRUE(Hero().IsPlaying());
    EXPECT_NEAR(HeroX(), standX, 0.05f);
  }

  // ground where he stands: back to the start
  rows[2][10] = rows[3][10] = '#';
  rows[2][11] = rows[3][11] = '#';
  Save(AsciiMap(rows));
  EXPECT_FALSE(watch.Poll(world, 0));
  ASSERT_TRUE(watch.Poll(world, 0));
  EXPECT_EQ(watch.LastError(), "");
  Settle();
  EXPECT_NEAR(HeroX(), startX, 0.05f);
  EXPECT_TRUE(Hero().IsPlaying());
}

}  // namespace
}  // namespace lumbro::test
