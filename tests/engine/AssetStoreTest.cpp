// The asset store: names from data kept inside the asset folder, text assets, sprite sheets and
// animation files with their sidecars, and what a broken file gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// A fresh asset folder per test, removed afterwards.
struct AssetFixture : ::testing::Test {
  fs::path root;
  // The process id keeps test programs running at the same time apart, and the atomic counter
  // keeps the fixtures of one program apart, so no test sees files left by another.
  AssetFixture() {
    static std::atomic<int> serial{0};
    root = fs::temp_directory_path() / ("lumbro-assets-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    fs::create_directories(root);
  }
  // The error_code overload of remove_all reports failure without a filesystem exception. A
  // destructor is noexcept by default, so an exception leaving it would end the whole test run.
  ~AssetFixture() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& name, std::string_view text) {
    fs::create_directories((root / name).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the store reads it. An existing file is truncated, which lets a test rewrite the same
    // name case after case.
    std::ofstream(root / name, std::ios::binary) << text;
  }
  // A w × h PNG, made here rather than kept as a binary in the repository.
  void WritePng(const std::string& name, int w, int h) {
    fs::create_directories((root / name).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    // ASSERT_EQ returns from the function it stands in, which must return void. A failed save
    // therefore marks the test as failed but does not stop its body.
    ASSERT_EQ(IMG_SavePNG(s, (root / name).string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
};
}  // namespace

TEST(AssetNames, UnsafeNamesAreRefused) {
  using namespace std::string_view_literals;
  // The sv suffix on "a\0b" carries the literal's full length of three. Without it the view would
  // end at the NUL and hold just "a", a different name.
  const std::string_view unsafe[] = {
      "../x", "/etc/passwd", "a/../../b", "a\\b", "", "C:x", "..", "Maps/..", "a\0b"sv, "a//b", "Maps/", "a\nb",
  };
  for (std::string_view name : unsafe) EXPECT_FALSE(AssetStore::IsSafeName(name)) << "\"" << name << "\"";
  // Dots are refused when ".." is a whole path part, so "..x" and "x.." pass, as do a single "."
  // part and repeated spaces inside a name.
  const std::string_view safe[] = {"Maps/level1_1", "Hero/small", "nhay  xuong", "a/./b", "..x", "x.."};
  for (std::string_view name : safe) EXPECT_TRUE(AssetStore::IsSafeName(name)) << "\"" << name << "\"";

  // The root does not exist, yet the good name below still resolves: Resolve builds a path and
  // does not require the file to be there.
  AssetStore store("/nonexistent-root");
  LogCapture log;
  EXPECT_FALSE(store.Resolve("../secret", ".json"));
  EXPECT_TRUE(log.Contains("../secret.json"));
  EXPECT_EQ(store.Resolve("Maps/level1_1", ".json"), "/nonexistent-root/Maps/level1_1.json");
}

// The name "out/x" has nothing wrong in its text, so the refusal has to come from where the link
// leads on disk.
TEST_F(AssetFixture, ALinkOutOfTheFolderIsRefused) {
  // The folder is a sibling whose path begins with the root's own path, so comparing the two as
  // plain strings would take it for inside. The fixture removes just root, hence the remove_all at
  // the end.
  const fs::path outside = root.string() + "-outside";
  fs::create_directories(outside);
  std::ofstream(outside / "x.json") << "{}";
  fs::create_directory_symlink(outside, root / "out");
  AssetStore store(root.string());
  LogCapture log;
  EXPECT_FALSE(store.LoadText("out/x"));
  EXPECT_TRUE(log.Contains("outside the asset folder"));
  fs::remove_all(outside);
}

TEST_F(AssetFixture, TextPrefersJsonThenTxt) {
  Write("Maps/a.json", "json");
  Write("Maps/a.txt", "txt");
  Write("Maps/b.txt", "only txt");
  AssetStore store(root.string());
  EXPECT_EQ(store.LoadText("Maps/a"), "json");
  EXPECT_EQ(store.LoadText("Maps/b"), "only txt");
  EXPECT_FALSE(store.LoadText("Maps/none"));

  // The limit is inclusive: 100 bytes fail against a limit of 10 and pass against 100. ReadFile is
  // static and takes a full path, so no store or name lookup is involved.
  Write("big.txt", std::string(100, 'x'));
  LogCapture log;
  EXPECT_FALSE(AssetStore::ReadFile((root / "big.txt").string(), 10));
  EXPECT_TRUE(log.Contains("over the limit"));
  EXPECT_EQ(AssetStore::ReadFile((root / "big.txt").string(), 100)->size(), 100u);
}

// A text that cannot be had gives one reason, the true one, and logs nothing when the caller
// asks for it: the caller writes the one message.
TEST_F(AssetFixture, ATextThatCannotBeReadSaysWhyOnce) {
  // One byte over the limit, the smallest size that must fail: 67108864 + 1 = 67108865, the number
  // the message is expected to quote.
  Write("Maps/big.json", std::string(AssetStore::kMaxTextBytes + 1, ' '));
  fs::create_directories(root / "Maps/folder.json");
  const fs::path outside = root.string() + "-outside.json";
  std::ofstream(outside) << "{}";
  fs::create_symlink(outside, root / "Maps/linked.json");
  AssetStore store(root.string());
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"Maps/none", "does not exist"},
      {"Maps/big", "is 67108865 bytes, over the limit of 67108864"},
      {"Maps/folder", "is a folder, not a file"},
      {"Maps/linked", "is refused: it leads outside the asset folder"},
      {"../up", "is refused: it climbs out with \"..\""},
  };
  for (const auto& c : cases) {
    LogCapture log;
    std::string why;
    EXPECT_FALSE(store.LoadText(c.name, &why)) << c.name;
    // Just the start of the reason is compared, so a message may go on with more detail after it.
    EXPECT_EQ(why.substr(0, std::string_view(c.why).size()), c.why) << c.name;
    // The streamed operands are evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << log.Lines().front().text;
  }
  // The same string serves both calls, so the second check also shows that a reason replaces the
  // earlier one and is not appended to it.
  std::string why;
  EXPECT_FALSE(AssetStore::ReadFile((root / "Maps").string(), 100, &why));
  EXPECT_EQ(why, "is a folder, not a file");
  EXPECT_FALSE(AssetStore::ReadFile((root / "Maps/absent.json").string(), 100, &why));
  EXPECT_EQ(why, "does not exist");
  fs::remove(outside);
}

TEST_F(AssetFixture, SheetIsSlicedRowMajorFromTheTopLeft) {
  WritePng("Maps/map1.png", 32, 16);  // 4 × 2 cells of 8
  Write("Maps/map1.sheet.json", R"({"cellWidth":8,"cellHeight":8,"pixelsPerUnit":16,"pivot":[0.5,0],"count":6})");
  WritePng("Maps/all.png", 32, 20);  // the last 4 rows hold no whole cell
  Write("Maps/all.sheet.json", R"({"cellWidth":8,"cellHeight":8})");
  AssetStore store(root.string());
  const SpriteSheet* sheet = store.LoadSheet("Maps/map1");
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->Count(), 6);
  // Sprite 5 in a sheet 4 cells wide is column 5 % 4 = 1, row 5 / 4 = 1, so its corner is at (8,
  // 8). Counting rows from the bottom would give y = 0.
  const Sprite& s = sheet->sprites[5];
  EXPECT_EQ(s.rect.x, 8);
  EXPECT_EQ(s.rect.y, 8);
  EXPECT_EQ(s.rect.w, 8);
  EXPECT_EQ(s.pixelsPerUnit, 16);
  EXPECT_EQ(s.pivot, Vec2(0.5f, 0));
  EXPECT_EQ(s.texture, sheet->texture.get());
  EXPECT_EQ(store.LoadSheet("Maps/map1"), sheet);  // cached
  EXPECT_EQ(store.LoadTexture("Maps/map1").get(), sheet->texture.get());

  const SpriteSheet* all = store.LoadSheet("Maps/all");
  ASSERT_TRUE(all);
  // With no count in the sidecar every whole cell is taken: 32 / 8 = 4 columns by 20 / 8 = 2 rows.
  EXPECT_EQ(all->Count(), 8);
  EXPECT_EQ(all->sprites[0].pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(all->sprites[0].pixelsPerUnit, 100);
}

TEST_F(AssetFixture, BrokenSheetGivesNullAndOneErrorNamingTheFile) {
  struct Case {
    const char* sidecar;
    const char* complaint;
  };
  // The image stays 32 × 16 throughout. Cells of 8 give 4 × 2 = 8 sprites, one short of count 9,
  // and a cell 64 wide does not fit once.
  const Case cases[] = {
      {"{", "s.sheet.json:1:2"},
      {"[8, 8]", "top level must be an object"},
      {R"({"cellHeight":8})", "cellWidth"},
      {R"({"cellWidth":0,"cellHeight":8})", "cellWidth"},
      {R"({"cellWidth":"8","cellHeight":8})", "cellWidth"},
      {R"({"cellWidth":8.5,"cellHeight":8})", "cellWidth"},
      {R"({"cellWidth":8,"cellHeight":8,"pixelsPerUnit":-1})", "pixelsPerUnit"},
      {R"({"cellWidth":8,"cellHeight":8,"pivot":[0.5]})", "pivot"},
      {R"({"cellWidth":8,"cellHeight":8,"count":0})", "count"},
      {R"({"cellWidth":8,"cellHeight":8,"count":9})", "fewer than count 9"},
      {R"({"cellWidth":64,"cellHeight":8})", "holds 0 cells"},
  };
  WritePng("s.png", 32, 16);
  for (const Case& c : cases) {
    Write("s.sheet.json", c.sidecar);
    // A new store for each case, because a store remembers that "s" failed and would not report
    // the next sidecar's fault.
    AssetStore store(root.string());
    LogCapture log;
    EXPECT_EQ(store.LoadSheet("s"), nullptr) << c.sidecar;
    ASSERT_EQ(log.Lines().size(), 1u) << c.sidecar;
    EXPECT_TRUE(log.Contains("s.sheet.json") || log.Contains("s.png")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(c.complaint)) << log.Lines()[0].text;
    EXPECT_EQ(store.LoadSheet("s"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "a failure is reported once";
  }

  // One store and one log serve the remaining cases, so lines add up and the later checks search
  // for text instead of counting.
  AssetStore store(root.string());
  LogCapture log;
  Write("noimage.sheet.json", R"({"cellWidth":8,"cellHeight":8})");
  EXPECT_EQ(store.LoadSheet("noimage"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("missing " + (root / "noimage.png").string())) << log.Lines()[0].text;
  Write("junk.png", "not a png");
  Write("junk.sheet.json", R"({"cellWidth":8,"cellHeight":8})");
  EXPECT_EQ(store.LoadSheet("junk"), nullptr);
  EXPECT_TRUE(log.Contains("cannot decode " + (root / "junk.png").string()));
  EXPECT_EQ(store.LoadSheet("../s"), nullptr);
  EXPECT_EQ(store.LoadTexture("nothing"), nullptr);
  EXPECT_TRUE(log.Contains("nothing.png"));
}

TEST_F(AssetFixture, AnimationsNameClipsOfASheet) {
  WritePng("Hero/small.png", 32, 8);
  Write("Hero/small.sheet.json", R"({"cellWidth":8,"cellHeight":8,"pivot":[0.5,0]})");
  // "sheet" is an asset name counted from the root, not from the folder of the animation file.
  Write("Hero/small.anim.json", R"({"sheet":"Hero/small","clips":{
      "nghi": {"frames":[0,1],"fps":6,"loop":true},
      "nhay  xuong": {"frames":[3]},
      "chet": {"frames":[2,3],"fps":10,"loop":false}}})");
  AssetStore store(root.string());
  const AnimationSet* set = store.LoadAnimations("Hero/small");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->sheet, store.LoadSheet("Hero/small"));
  ASSERT_EQ(set->clips.size(), 3u);
  EXPECT_EQ(set->clips.at("nghi").frames, (std::vector<int>{0, 1}));
  EXPECT_EQ(set->clips.at("nghi").fps, 6);
  // The clip name keeps its two spaces: keys are matched exactly, so collapsing them would make
  // at() throw.
  const AnimationClip& fall = set->clips.at("nhay  xuong");
  EXPECT_EQ(fall.frames, std::vector<int>{3});
  EXPECT_EQ(fall.fps, 8);  // defaults
  EXPECT_TRUE(fall.loop);
  EXPECT_FALSE(set->clips.at("chet").loop);
  EXPECT_EQ(store.LoadAnimations("Hero/small"), set);

  struct Case {
    const char* file;
    const char* complaint;
  };
  // The sheet has 4 sprites, numbered 0 to 3, so frame 4 is the first index past the end.
  const Case broken[] = {
      {R"({"clips":{}})", "\"sheet\""},
      {R"({"sheet":"Hero/small"})", "\"clips\""},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[]}}})", "clip \"a\": \"frames\""},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[4]}}})", "clip \"a\" shows sprite 4"},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[-1]}}})", "clip \"a\""},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[0],"fps":0}}})", "\"fps\""},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[0],"loop":"yes"}}})", "\"loop\""},
      {R"({"sheet":"Hero/small","clips":{"a":{"frames":[0]},"a":{"frames":[1]}}})", "appears twice"},
      {R"({"sheet":"Hero/none","clips":{"a":{"frames":[0]}}})", "\"Hero/none\" did not load"},
      {R"({"sheet":"../Hero/small","clips":{"a":{"frames":[0]}}})", "refused"},
  };
  for (const Case& c : broken) {
    Write("Hero/bad.anim.json", c.file);
    // The file is rewritten under one name, so each case needs a store that has not yet tried
    // "Hero/bad".
    AssetStore fresh(root.string());
    LogCapture log;
    EXPECT_EQ(fresh.LoadAnimations("Hero/bad"), nullptr) << c.file;
    EXPECT_TRUE(log.Contains(c.complaint)) << c.file << " gave: " << (log.Lines().empty() ? "" : log.Lines()[0].text);
  }
}

TEST_F(AssetFixture, FontsByAssetNameOrAbsolutePath) {
  const std::string system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(system)) GTEST_SKIP() << "no DejaVu font (Debian fonts-dejavu-core)";
  fs::create_directories(root / "Fonts");
  fs::copy_file(system, root / "Fonts/ui.ttf");
  AssetStore store(root.string());
  const Font* a = store.LoadFont("Fonts/ui.ttf", 24);
  ASSERT_TRUE(a);
  // The same name and size give the same Font object, so callers may compare or share the pointer.
  EXPECT_EQ(store.LoadFont("Fonts/ui.ttf", 24), a);
  // Fonts are an exception to the folder rule: an absolute path outside the root loads here, while
  // IsSafeName refuses one for other assets.
  EXPECT_NE(store.LoadFont(system, 24), nullptr);
  LogCapture log;
  EXPECT_EQ(store.LoadFont("Fonts/none.ttf", 24), nullptr);
  EXPECT_TRUE(log.Contains("none.ttf"));
}
