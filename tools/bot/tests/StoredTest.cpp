// The stored winning inputs: what their digest covers, and what a stored input that no longer
// wins says about how the run ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "tools/bot/Stored.h"

namespace lumbro::bot {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch folder of its own, wiped before and after, plus helpers to
// write files into it and to build a job that may only replay.
class StoredInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetMinLevel(eng::LogLevel::Warning);
    // The process id keeps test processes running at the same time apart; a reused id could still
    // find an old folder, so it is removed before being created.
    m_dir = fs::temp_directory_path() / ("lumbro-stored-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  const fs::path& Dir() const { return m_dir; }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the caller reads it back.
    std::ofstream(file) << text;
  }
  // A replay-only proof at `view` of the inputs stored in `stored`, through the game's binary.
  ProofJob ReplayJob(eng::AssetStore& assets, ViewSize view, const fs::path& stored) const {
    ProofJob job;
    // The job keeps only a pointer, so the caller's asset store has to outlive it.
    job.assets = &assets;
    job.assetDir = LUMBRO_ASSET_DIR;
    job.prefsDir = Dir() / "prefs";
    job.limits.view = view;
    job.stored = stored;
    // Kept apart from `stored`, so a test can tell a newly written input from the one it was
    // given.
    job.out = Dir() / "out";
    job.game = LUMBRO_BINARY;
    job.search = false;
    return job;
  }

 private:
  fs::path m_dir;
};

TEST_F(StoredInputs, TheDigestCoversTheLevelAndItsRoomsOnly) {
  const fs::path maps = Dir() / "assets" / "Maps";
  fs::create_directories(maps);
  // The level, a room entered from it and an unrelated level: the last is there to show what the
  // digest leaves out.
  for (const char* name : {"level1_1.json", "level11b.json", "level1_2.json"})
    fs::copy_file(fs::path(LUMBRO_ASSET_DIR) / "Maps" / name, maps / name);
  const LevelId id{false, 1, 1};
  const std::string before = MapDigest(Dir() / "assets", id);
  EXPECT_NE(before.find("level1_1.json "), std::string::npos) << before;
  EXPECT_NE(before.find("level11b.json "), std::string::npos) << "the room is part of the play: " << before;

  // A trailing space changes the bytes but not the JSON, so this tells a digest of the file from
  // one of its meaning. The temporary stream closes before the digest is taken.
  std::ofstream(maps / "level1_2.json", std::ios::app) << " ";
  EXPECT_EQ(MapDigest(Dir() / "assets", id), before) << "another level changed";
  std::ofstream(maps / "level11b.json", std::ios::app) << " ";
  const std::string roomChanged = MapDigest(Dir() / "assets", id);
  EXPECT_NE(roomChanged, before);
  // A room that is gone must still give a digest, with the file marked missing, rather than an
  // error or a silently shorter list.
  fs::remove(maps / "level11b.json");
  EXPECT_NE(MapDigest(Dir() / "assets", id).find("level11b.json missing"), std::string::npos);

  const LevelId other{false, 1, 4, true};
  EXPECT_EQ(MapFilesOf(LUMBRO_ASSET_DIR, other).size(), 1u) << "an other map's areas are in its own file";
}

TEST_F(StoredInputs, TheHeaderReadsBackAndTheKeysSurviveAStamp) {
  // The last key line is at frame 90 while the length passed below is 300, so LastFrame and Length
  // cannot be mixed up unnoticed.
  const std::string keys = "# other1: a comment\n0 down right\n40 down space\n55 up space\n90 up right\n";
  const std::string text = StoredText({false, 1, 1}, {960, 720}, 1, "level1_1.json 0123", 300, 42, keys);
  Write(Dir() / "a.input", text);
  const StoredInput s = ReadStored(Dir() / "a.input");
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.digest, "level1_1.json 0123");
  EXPECT_EQ(s.plays, 42);
  EXPECT_EQ(s.lastFrame, 90);
  EXPECT_EQ(s.Length(), 300);
  EXPECT_EQ(KeyLines(text), KeyLines(keys));
  // a second stamp replaces the header instead of stacking one on the other
  EXPECT_EQ(StoredText({false, 1, 1}, {960, 720}, 1, "level1_1.json 4567", 300, 42, text),
            StoredText({false, 1, 1}, {960, 720}, 1, "level1_1.json 4567", 300, 42, keys));
}

TEST_F(StoredInputs, AnInputThatNoLongerWinsSaysWhereAndHowTheRunEnded) {
  eng::AssetStore assets(LUMBRO_ASSET_DIR);
  ProofJob job = ReplayJob(assets, {960, 720}, Dir() / "960x720");
  // Each row checks one piece of the report, which is why the same level and keys come up more
  // than once.
  const struct {
    LevelId id;
    const char* keys;
    const char* says;
  } cases[] = {
      {{false, 1, 1}, "0 down right\n", "level1_1 at 960x720: "},
      {{false, 1, 1}, "0 down right\n", "died at frame "},                  // runs into the first walker
      {{false, 1, 1}, "0 down right\n60 up right\n", "died at frame "},     // waits for it
      {{false, 1, 3}, "0 down left\n600 up left\n", "stuck from frame "},  // against the map's left edge
      {{false, 1, 3}, "0 down left\n", "--refresh " },                       // how to store a new one
      {{false, 1, 3}, "0 down left\n", " 1-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const fs::path file = job.stored / (c.id.Name() + ".input");
    // The digest is the current one, so the failure has to come from the keys and not from changed
    // maps.
    Write(file, StoredText(c.id, job.limits.view, 1, MapDigest(LUMBRO_ASSET_DIR, c.id), 0, -1, c.keys));
    std::string line;
    EXPECT_FALSE(ProveLevel(job, c.id, line));
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    // The check after the loop relies on this too: it needs 1-1 to have no stored input left.
    fs::remove(file);
  }
  // no stored input and no search allowed: named, not passed
  std::string line;
  EXPECT_FALSE(ProveLevel(job, {false, 1, 1}, line));
  EXPECT_NE(line.find("no stored input"), std::string::npos) << line;
}

TEST_F(StoredInputs, AWinningInputIsProvenThroughTheGame) {
  eng::AssetStore assets(LUMBRO_ASSET_DIR);
  // The view has to agree with the folder, since inputs are stored per window size.
  ProofJob job = ReplayJob(assets, {1280, 720}, fs::path(LUMBRO_SOURCE_DIR) / "tools/bot/scripts/1280x720");
  std::string line;
  EXPECT_TRUE(ProveLevel(job, {false, 1, 1}, line)) << line;
  EXPECT_NE(line.find("completed by its stored input"), std::string::npos) << line;

  // the same keys under a digest of other maps: searched again, and the new input is not stored
  const LevelId id{false, 1, 1};
  // Read before `stored` is pointed elsewhere: the scratch folder has no input yet, and from here
  // on the source tree's scripts are out of the job's reach.
  const StoredInput shipped = ReadStored(job.stored / "level1_1.input");
  job.stored = Dir() / "1280x720";
  // The keys still win; only the digest is wrong, so a search here can have no other cause than
  // the digest.
  Write(job.stored / "level1_1.input", StoredText(id, job.limits.view, 1, "level1_1.json 0", 0, -1, shipped.text));
  job.search = true;
  EXPECT_TRUE(ProveLevel(job, id, line)) << line;
  EXPECT_NE(line.find("searched and completed"), std::string::npos) << line;
  EXPECT_NE(line.find("its maps changed"), std::string::npos) << line;
  EXPECT_TRUE(fs::exists(job.out / "level1_1.input"));
  // The old digest still being there shows that proving a level writes its find to `out` and
  // leaves the stored file alone.
  EXPECT_EQ(ReadStored(job.stored / "level1_1.input").digest, "level1_1.json 0");
}

}  // namespace
}  // namespace lumbro::bot
