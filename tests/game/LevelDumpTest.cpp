// Shipped levels build the same objects as the game did before its loader was reshaped: every
// object under the map root, as the --dump-level lines print it, against a recorded copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/StateDump.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

std::string ReadGolden(const char* name) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name;
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelDump : public GameFixture {};

TEST_F(LevelDump, ShippedLevelAndBonusRoomBuildTheRecordedObjects) {
  const struct {
    const char* golden;
    int world, level;
    const char* mapFile;  // played in place of world-level, as --map does
  } cases[] = {
      {"level1_1.dump", 1, 1, nullptr},
      {"level11b.dump", 1, 1, LUMBRO_ASSET_DIR "/Maps/level11b.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string expected = ReadGolden(c.golden);
    ASSERT_FALSE(expected.empty()) << "no recorded dump";
    world.map->Mode = kModeClassic;
    world.map->Map = c.world;
    world.map->Level = c.level;
    world.map->MapFileOverride = c.mapFile ? c.mapFile : "";
    world.map->Play();
    world.map->MapFileOverride.clear();
    ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    std::string lines;
    AppendLevelLines(lines, world);
    EXPECT_EQ(lines, expected);
  }
}

// The lines of the hazards and guns carry what a designer checks; the gun bullets a map places
// outside the map root are listed too.
TEST_F(LevelDump, HazardLinesCarryTheirNumbers) {
  PlayMap(AsciiMapWithLayers({std::string(20, '.'), "S..F..L..G..U..D....", std::string(20, '#')},
                             {{'F', 58}, {'L', 32}, {'G', 33}, {'U', 34}, {'D', 48}}, {}));
  std::string lines;
  AppendLevelLines(lines, world);
  for (const char* field : {"\"template\":\"FireRotate\"", "\"speed\":90.0000}", "\"bars\":3,\"speed\":1.5000}",
                            "\"interval\":5.0000}", "\"height\":3.3451}", "\"template\":\"GunBullet2\""})
    EXPECT_NE(lines.find(field), std::string::npos) << field << " in\n" << lines;
}

}  // namespace
}  // namespace lumbro::test
