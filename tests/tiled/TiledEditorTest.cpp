// Maps saved by the real Tiled editor load. Each layer data format the editor offers is written
// as a TMX file, re-saved as JSON by `tiled --export-map`, and read back. Skipped where the
// editor is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tiled/TiledMap.h"
#include "tests/tiled/TiledFixtures.h"

extern char** environ;

using namespace eng::tiled;
using namespace tiledtest;
namespace fs = std::filesystem;

namespace {

// Returns the first match in PATH order, or an empty string when nothing matches. An unset PATH is
// treated as an empty one.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    // An empty entry would turn the candidate into a bare relative name, looked up in the current
    // directory, so it is skipped.
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Runs the editor headless with its own home, so it leaves no settings behind.
int RunTiled(const std::string& tiled, const fs::path& home, const fs::path& in, const fs::path& out) {
  const std::string homeVar = "HOME=" + home.string(), runtimeVar = "XDG_RUNTIME_DIR=" + home.string();
  // The child gets just these variables plus PATH, nothing else from the test's own environment.
  // The offscreen platform lets Qt start without a display.
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", homeVar, runtimeVar};
  if (const char* p = std::getenv("PATH")) env.push_back(std::string("PATH=") + p);
  std::vector<char*> envp;
  // These pointers reach into the strings held by env, so env must be complete by now: a later
  // push_back could reallocate it and leave them dangling.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argv needs writable char pointers, so each argument lives in a named string that outlasts the
  // spawn call.
  std::string a0 = tiled, a1 = "--export-map", a2 = "json", a3 = in.string(), a4 = out.string();
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns an error number directly, with 0 for success. The path is used as given,
  // without a PATH search.
  const int rc = posix_spawn(&pid, tiled.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A normal exit gives 0 to 255, so -1 stays distinct for a failed spawn, a failed wait or death
  // by signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The top three bits of a gid are Tiled's flip flags, one set on each of the second to fourth
// tiles: 0x80000002 is tile 2 flipped. 0 is an empty cell.
const std::vector<uint32_t> kTiles = {1, 0x80000002u, 0x40000003u, 0x20000004u, 0, 7};
const std::vector<uint32_t> kBackground = {0, 0, 0, 1, 1, 1};

// Builds the data element for one layer. The compression argument has no effect for csv, and an
// empty one for base64 leaves out both the packing step and the attribute.
std::string TileData(const std::vector<uint32_t>& gids, const std::string& encoding, const std::string& compression) {
  if (encoding == "csv") {
    std::string csv;
    for (uint32_t g : gids) {
      if (!csv.empty()) csv += ',';
      csv += std::to_string(g);
    }
    return R"(<data encoding="csv">)" + csv + "</data>";
  }
  const std::string bytes = TileBytes(gids);
  const std::string packed = compression == "zlib" ? Zlib(bytes) : compression == "gzip" ? Gzip(bytes) : bytes;
  return R"(<data encoding="base64")" + (compression.empty() ? "" : R"( compression=")" + compression + "\"") + ">" +
         Base64(packed) + "</data>";
}

// The text starts right after the opening parenthesis because an XML declaration must be the very
// first thing in a document. Both layers are 3 by 2, so each gid list must hold six entries.
std::string Tmx(const std::string& encoding, const std::string& compression) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="56" tileheight="56" infinite="0" nextlayerid="5" nextobjectid="3">
 <tileset firstgid="1" name="map1" tilewidth="56" tileheight="56" tilecount="10" columns="10">
  <image source="map1.png" width="560" height="56"/>
 </tileset>
 <layer id="1" name="Map" width="3" height="2">
  )" + TileData(kTiles, encoding, compression) +
         R"(
 </layer>
 <group id="2" name="back">
  <layer id="3" name="bg" width="3" height="2">
   )" + TileData(kBackground, encoding, compression) +
         R"(
  </layer>
 </group>
 <objectgroup id="4" name="Chui ong">
  <object id="1" x="280" y="560.5" width="56" height="112">
   <properties>
    <property name="Level" type="int" value="3"/>
    <property name="Ngang" type="bool" value="true"/>
    <property name="Content" value="Jump!"/>
   </properties>
  </object>
  <object id="2" x="0" y="0">
   <polygon points="0,0 560,0 560,56 0,56"/>
  </object>
 </objectgroup>
</map>
)";
}

}  // namespace

TEST(TiledEditor, EveryLayerFormatTheEditorWritesLoads) {
  const std::string tiled = FindOnPath("tiled");
  if (tiled.empty()) GTEST_SKIP() << "the Tiled editor is not installed";
  // The process id keeps test runs that overlap in separate directories.
  const fs::path dir = fs::temp_directory_path() / ("tiled_roundtrip_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The directory also serves as the editor's XDG_RUNTIME_DIR, which is expected to be open to its
  // owner only.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  struct Format {
    const char* encoding;
    const char* compression;
  };
  for (const Format f : {Format{"csv", ""}, Format{"base64", ""}, Format{"base64", "zlib"}, Format{"base64", "gzip"}}) {
    SCOPED_TRACE(std::string(f.encoding) + " " + f.compression);
    const fs::path in = dir / "in.tmx", out = dir / "out.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the editor opens it.
    std::ofstream(in) << Tmx(f.encoding, f.compression);
    // Without this, an export that wrote nothing would leave the previous format's JSON to be read
    // again.
    fs::remove(out);
    ASSERT_EQ(RunTiled(tiled, dir, in, out), 0);
    std::ifstream file(out);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The editor really wrote the format under test.
    const bool base64 = std::string(f.encoding) == "base64";
    // Checked in both directions: the csv run must not contain the base64 marker. The search text
    // has no space after the colon, so it depends on the editor's compact spacing.
    EXPECT_EQ(text.find(R"("encoding":"base64")") != std::string::npos, base64);
    if (*f.compression) {
      EXPECT_NE(text.find(std::string(R"("compression":")") + f.compression), std::string::npos);
    }

    Map map;
    ParseError err;
    ASSERT_TRUE(Parse(text, "out.json", map, err)) << err.message;
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    // The TMX has two tile layers and an object layer, with "bg" nested in a group. Three entries
    // means the group is flattened and adds no layer of its own.
    ASSERT_EQ(map.layers.size(), 3u);
    EXPECT_EQ(map.layers[0].name, "Map");
    // The flip flags are gone from the parsed data: 0x80000002 became 2, 0x40000003 became 3 and
    // 0x20000004 became 4.
    EXPECT_EQ(map.layers[0].data, (std::vector<int32_t>{1, 2, 3, 4, 0, 7}));
    EXPECT_EQ(map.layers[1].name, "bg");
    EXPECT_EQ(map.layers[1].data, (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
    const Layer& pipes = map.layers[2];
    ASSERT_EQ(pipes.objects.size(), 2u);
    const eng::tiled::Object& pipe = pipes.objects[0];
    // The coordinates are compared as text, so 560.5 must keep its fraction and 280 must not gain
    // one.
    EXPECT_EQ(pipe.xText, "280");
    EXPECT_EQ(pipe.yText, "560.5");
    EXPECT_DOUBLE_EQ(pipe.height, 112);
    // Asserted rather than expected, because the lines below dereference what Property returns.
    ASSERT_TRUE(pipe.HasProperty("Level") && pipe.HasProperty("Ngang") && pipe.HasProperty("Content"));
    // Property values come back as text whatever their declared type, here an int, a bool and a
    // string.
    EXPECT_EQ(*pipe.Property("Level"), "3");
    EXPECT_EQ(*pipe.Property("Ngang"), "true");
    EXPECT_EQ(*pipe.Property("Content"), "Jump!");
    const eng::tiled::Object& ground = pipes.objects[1];
    ASSERT_EQ(ground.polygon.size(), 4u);
    EXPECT_EQ(ground.polygon[2].x, 560);
    EXPECT_EQ(ground.polygon[2].y, 56);
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].image, "map1.png");
  }
  fs::remove_all(dir);
}
