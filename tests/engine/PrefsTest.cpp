// The preferences store: values survive a restart, writes leave no temporary file, damaged
// files give defaults and are kept aside, and the folder follows the XDG rules.
#include <gtest/gtest.h>

#include "tests/engine/ScopedEnv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using eng::test::ScopedEnv;

// Tests a key-value store kept as prefs.json in a folder, mostly by setting values through one
// Preferences object and reading them back through another on the same folder. Every fixture test
// works in a temporary directory of its own, and the helpers go round the store to plant raw
// bytes, read files whole and list what the folder holds. The tests for damaged files and failed
// writes also check the warnings, through LogCapture. The folder test at the end needs no
// directory: it only sets environment variables and compares the path that comes out.
class PrefsStore : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and not a literal.
    std::string pattern = (fs::temp_directory_path() / "lumbro-prefs-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string File() const { return dir + "/prefs.json"; }
  void Write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // An empty file and one that cannot be opened both come back as an empty string.
    s << in.rdbuf();
    return s.str();
  }
  std::set<std::string> Listing() const {
    // A set, because directory iteration gives names in no fixed order and the tests compare whole
    // listings.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  std::string dir;
};

}  // namespace

TEST_F(PrefsStore, ValuesSurviveARestart) {
  // The key with a NUL is built with its length, 10, since a plain literal would end after "nul".
  const std::string oddKeys[] = {
      "", "with \"quotes\" and \\", "line\nbreak", std::string("nul\0inside", 10), "Ünïcødé ✓", "\x01\x1f"};
  {
    // This store is destroyed at the end of the block, so whatever the next one returns can only
    // come from the file.
    Preferences prefs(dir);
    EXPECT_EQ(prefs.GetInt("CCoin", 7), 7);
    EXPECT_EQ(prefs.GetString("name", "none"), "none");
    EXPECT_FALSE(prefs.HasKey("CCoin"));
    prefs.SetInt("CCoin", 12);
    // Written as a subtraction because 2147483648 does not fit an int; the result is the smallest
    // int.
    prefs.SetInt("negative", -2147483647 - 1);
    prefs.SetString("name", "Lumbro \"the\" hero\n");
    prefs.SetInt("was a number", 5);
    // Setting a key again with the other type replaces the number, so 5 must not come back later.
    prefs.SetString("was a number", "now text");
    // Each key stores its own index, so two odd keys that ended up as one would show as a wrong
    // number.
    for (size_t i = 0; i < std::size(oddKeys); ++i) prefs.SetInt(oddKeys[i], static_cast<int>(i));
    prefs.SetString("gone", "x");
    prefs.DeleteKey("gone");
  }
  Preferences prefs(dir);
  EXPECT_EQ(prefs.GetInt("CCoin", 0), 12);
  EXPECT_EQ(prefs.GetInt("negative", 0), -2147483647 - 1);
  EXPECT_EQ(prefs.GetString("name"), "Lumbro \"the\" hero\n");
  EXPECT_EQ(prefs.GetString("was a number"), "now text");
  EXPECT_EQ(prefs.GetInt("was a number", -1), -1) << "a string is no number";
  EXPECT_EQ(prefs.GetString("CCoin", "def"), "def") << "a number is no string";
  for (size_t i = 0; i < std::size(oddKeys); ++i) EXPECT_EQ(prefs.GetInt(oddKeys[i], -1), static_cast<int>(i)) << i;
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_TRUE(prefs.HasKey("name"));
  prefs.DeleteAll();
  // Opened while the first store is still alive: DeleteAll must have reached the file already,
  // without waiting for a destructor.
  Preferences after(dir);
  EXPECT_FALSE(after.HasKey("CCoin"));
  EXPECT_EQ(after.GetInt("CCoin", 3), 3);
}

TEST_F(PrefsStore, WritesLeaveOnlyTheFile) {
  Write(File() + ".tmp", "left over from a crash");
  Write(File(), R"({"CLife": 2})");
  Preferences prefs(dir);
  EXPECT_EQ(prefs.GetInt("CLife", 3), 2) << "the leftover temporary file is not read";
  prefs.SetInt("CLife", 1);
  prefs.SetString("mode", "troll");
  // The leftover .tmp must be gone as well, not just ignored, once the store has saved.
  EXPECT_EQ(Listing(), std::set<std::string>{"prefs.json"});
  EXPECT_FALSE(prefs.WriteFailed());
  // Pins the text on disk, including the single space after the colon.
  EXPECT_NE(Read(File()).find("\"CLife\": 1"), std::string::npos) << Read(File());
}

TEST_F(PrefsStore, FolderIsMadeOnFirstWrite) {
  const std::string nested = dir + "/a/b/lumbro";
  Preferences prefs(nested);
  EXPECT_FALSE(fs::exists(nested)) << "reading alone creates nothing";
  prefs.SetInt("FirstRun", 1);
  // The first store is still open here, so SetInt itself must have made the three missing folders
  // and written the file.
  EXPECT_EQ(Preferences(nested).GetInt("FirstRun", 0), 1);
}

TEST_F(PrefsStore, DamagedFileGivesDefaultsAndIsKeptAside) {
  // The fault is looked for as a part of the warning, so a row may give just its start. In the NUL
  // row the object takes bytes 0 to 11, which puts the NUL at offset 12; 4294967296 is 2 to the
  // 32nd, beyond an int.
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
  } table[] = {
      {"junk", std::string("\x89PNG\r\n\x1a\n\xff\xfe garbage"), "not valid JSON"},
      {"truncated", R"({"CCoin": 12, "CSco)", "not valid JSON"},
      {"empty", "", "not valid JSON"},
      {"float", R"({"CCoin": 1.5})", "the value of 'CCoin' is not a whole number or a string"},
      {"array value", R"({"CCoin": 12, "list": [1]})", "the value of 'list'"},
      {"too big a number", R"({"CCoin": 4294967296})", "the value of 'CCoin'"},
      {"boolean", R"({"sound": true})", "the value of 'sound'"},
      {"top level array", R"([1, 2])", "top level is not an object"},
      {"raw NUL", std::string("{\"CCoin\": 1}\0{}", 15), "NUL byte at offset 12"},
      {"over 1 MB", "{\"pad\": \"" + std::string(1u << 20, 'x') + "\"}", "larger than 1 MB"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // Each row starts from an empty folder, or files set aside by earlier rows would upset the
    // listing counts below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(File(), row.bytes);
    // Capturing starts before the store is made, so a warning given while it loads is counted.
    LogCapture log;
    Preferences prefs(dir);
    // Rows such as "array value" hold a good CCoin of 12, yet 99 is expected: one bad entry
    // rejects the whole file.
    EXPECT_EQ(prefs.GetInt("CCoin", 99), 99);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(line.find(File()), std::string::npos) << line;
    EXPECT_NE(line.find(row.fault), std::string::npos) << line;
    const auto names = Listing();
    // One name means the damaged file was moved, not copied: prefs.json itself is gone.
    ASSERT_EQ(names.size(), 1u);
    const std::string aside = *names.begin();
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(aside.rfind("prefs.json.broken-", 0), 0u) << aside;
    EXPECT_NE(line.find(aside), std::string::npos) << "the warning says where the file went";
    EXPECT_EQ(Read(dir + "/" + aside), row.bytes) << "kept as it was";
    prefs.SetInt("CCoin", 1);
    EXPECT_EQ(Preferences(dir).GetInt("CCoin", 0), 1) << "a fresh file replaces it";
    EXPECT_EQ(Listing().size(), 2u);
  }
}

TEST_F(PrefsStore, SecondDamagedFileDoesNotOverwriteTheFirst) {
  Write(File(), "first junk");
  { Preferences prefs(dir); }
  // Opening and closing a store was enough to move the first file away, so this creates a new
  // prefs.json.
  Write(File(), "second junk");
  { Preferences prefs(dir); }
  std::set<std::string> contents;
  // Compared by content, since the names given to the files set aside are not fixed here.
  for (const auto& name : Listing()) contents.insert(Read(dir + "/" + name));
  EXPECT_EQ(contents, (std::set<std::string>{"first junk", "second junk"}));
}

TEST_F(PrefsStore, WriteThatCannotReachTheDiskKeepsTheValue) {
  // A regular file in the path makes creating the folder fail even for root, which a read-only
  // folder would not.
  Write(dir + "/file", "a file where the folder should be");
  LogCapture log;
  Preferences prefs(dir + "/file/lumbro");
  prefs.SetInt("CCoin", 5);
  prefs.SetInt("CScore", 6);
  EXPECT_TRUE(prefs.WriteFailed());
  EXPECT_EQ(prefs.GetInt("CCoin", 0), 5);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "one warning, not one per write";
  EXPECT_TRUE(log.Contains("cannot save preferences"));
}

TEST_F(PrefsStore, InstanceIsTheLatestStore) {
  {
    Preferences prefs(dir);
    EXPECT_EQ(Preferences::Instance(), &prefs);
  }
  // Destroying the store clears the pointer, so no caller is left with a dangling one.
  EXPECT_EQ(Preferences::Instance(), nullptr);
}

TEST(PrefsFolder, FollowsXdgRules) {
  // nullopt stands for an unset variable and "" for one set but empty; both fall back to HOME.
  const struct {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string folder;
  } table[] = {
      {"/data/me", "/home/me", "/data/me/lumbro"},
      {"", "/home/me", "/home/me/.local/share/lumbro"},
      {std::nullopt, "/home/me", "/home/me/.local/share/lumbro"},
      {"relative/dir", "/home/me", "/home/me/.local/share/lumbro"},  // XDG: relative paths are ignored
      {"/data/me/", "/home/me", "/data/me/lumbro"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.xdg ? "XDG_DATA_HOME=" + *row.xdg : "XDG_DATA_HOME unset");
    ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
    ScopedEnv home("HOME", row.home);
    EXPECT_EQ(Preferences::DefaultFolder(), row.folder);
  }
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  // Just the tail is checked, because the part before it depends on the account that runs the
  // test.
  EXPECT_NE(Preferences::DefaultFolder().find("/.local/share/lumbro"), std::string::npos)
      << "without HOME the account's home folder is used";
}
