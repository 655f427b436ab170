// The atomic writer: a write makes or replaces the whole file and leaves only the file; a write
// that fails part-way, or cannot replace the file, leaves the old file and no temporary.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/AtomicFile.h"

namespace fs = std::filesystem;
using eng::AtomicFile;

namespace {

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lumbro-atomic-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  std::string dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesTheWholeFile) {
  AtomicFile file(dir + "/best.sk");
  EXPECT_EQ(file.TempPath(), dir + "/best.sk.tmp");
  ASSERT_TRUE(file.Write(std::string("first\0with a NUL, and longer than the next", 42)));
  EXPECT_EQ(Read(file.Path()), std::string("first\0with a NUL, and longer than the next", 42));
  ASSERT_TRUE(file.Write("second")) << "the same writer writes again";
  EXPECT_EQ(Read(file.Path()), "second") << "nothing of the longer old content is left";
  ASSERT_TRUE(file.Write(""));
  EXPECT_EQ(Read(file.Path()), "");
  EXPECT_EQ(file.FailedStep(), AtomicFile::Step::None);
  EXPECT_EQ(file.Error(), 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"best.sk"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  AtomicFile file(dir + "/best.sk");
  ASSERT_TRUE(file.Write("old"));

  // The disk fills up part-way through the temporary: the file-size limit stands in for it.
  {
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = file.Write(std::string(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(file.FailedStep(), AtomicFile::Step::Write);
    EXPECT_EQ(file.Error(), EFBIG);
    EXPECT_EQ(Read(file.Path()), "old");
    EXPECT_EQ(Listing(), std::set<std::string>{"best.sk"});
  }

  // The temporary is written, but cannot be renamed over what stands in the file's place.
  {
    AtomicFile blocked(dir + "/taken");
    fs::create_directories(dir + "/taken/inside");
    EXPECT_FALSE(blocked.Write("new"));
    EXPECT_EQ(blocked.FailedStep(), AtomicFile::Step::Replace);
    EXPECT_NE(blocked.Error(), 0);
    EXPECT_TRUE(fs::is_directory(dir + "/taken/inside"));
    EXPECT_EQ(Listing(), (std::set<std::string>{"best.sk", "taken"}));
  }

  // No folder: the temporary cannot even be made.
  {
    AtomicFile nowhere(dir + "/missing/best.sk");
    EXPECT_FALSE(nowhere.Write("new"));
    EXPECT_EQ(nowhere.FailedStep(), AtomicFile::Step::Write);
    EXPECT_EQ(nowhere.Error(), ENOENT);
    EXPECT_FALSE(fs::exists(dir + "/missing"));
  }

  ASSERT_TRUE(file.Write("new")) << "a failure does not stick to the writer";
  EXPECT_EQ(file.FailedStep(), AtomicFile::Step::None);
  EXPECT_EQ(Read(file.Path()), "new");
}

// Something planted at the temporary's name (a link to another file, a hard link to it, a link
// to nowhere, a copy left by a crash) is replaced, never written through.
TEST_F(AtomicFileTest, APlantedTemporaryIsNeverWrittenThrough) {
  const std::string victim = dir + "/victim";
  std::ofstream(victim) << "keep me";
  AtomicFile file(dir + "/best.sk");
  const struct {
    const char* what;
    void (*plant)(const std::string& tmp, const std::string& victim);
  } cases[] = {
      {"symlink to a file", [](const std::string& tmp, const std::string& v) { fs::create_symlink(v, tmp); }},
      {"hard link to a file", [](const std::string& tmp, const std::string& v) { fs::create_hard_link(v, tmp); }},
      {"dangling symlink",
       [](const std::string& tmp, const std::string& v) { fs::create_symlink(v + "-made-by-the-save", tmp); }},
      {"stale temporary", [](const std::string& tmp, const std::string&) { std::ofstream(tmp) << "torn"; }},
  };
  for (const auto& c : cases) {
    c.plant(file.TempPath(), victim);
    ASSERT_TRUE(file.Write(c.what)) << c.what << ": " << file.Error();
    EXPECT_EQ(Read(file.Path()), c.what);
    EXPECT_EQ(Read(victim), "keep me") << c.what;
    EXPECT_FALSE(fs::is_symlink(file.Path())) << c.what;
    EXPECT_EQ(Listing(), (std::set<std::string>{"best.sk", "victim"})) << c.what;
  }
}

}  // namespace
