// The command line: exit statuses, headless runs with scripted input, the JSON lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
  int status = -1;
  std::string out;
};

const std::string& UserDir() {
  static const std::string userDir = [] {
    auto dir = std::filesystem::temp_directory_path() / ("lumbro-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return userDir;
}

/// Forgets the progress earlier runs saved (the coins picked up, say).
void ForgetProgress() {
  std::filesystem::remove_all(UserDir());
  std::filesystem::create_directories(UserDir());
}

/// Runs the game; out is its stdout, or with errorsOnly its stderr. env goes before the
/// command ("env -u DISPLAY").
Result RunLumbro(const std::string& args, bool errorsOnly = false, const std::string& env = "") {
  const std::string cmd = env + " " + std::string(LUMBRO_BINARY) + " --userdir " + UserDir() + " " + args +
                          (errorsOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
  Result r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / ("lumbro-cli-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path) << text;
  return path.string();
}

int CountLines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, ExitStatuses) {
  struct {
    const char* args;
    int status;
  } cases[] = {
      {"--help", 0},
      {"--version", 0},
      {"--bogus", 2},
      {"--world 9 --headless --frames 1", 2},
      {"--mode arcade", 2},
      {"--frames", 2},
      {"--headless --frames 1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLumbro(c.args).status, c.status) << c.args;
  const std::string broken = WriteTemp("broken.json", "{\"width\": 3,");
  EXPECT_EQ(RunLumbro("--headless --frames 5 --map " + broken).status, 3);
  EXPECT_EQ(RunLumbro("--dump-level --map " + broken).status, 3);
  EXPECT_EQ(RunLumbro("--headless --frames 1 --map /nonexistent/map.json").status, 3);
  const std::string badScript = WriteTemp("bad.txt", "0 down left\nten up left\n");
  EXPECT_EQ(RunLumbro("--headless --frames 1 --input " + badScript).status, 2);
}

TEST(CommandLine, TraceLinePerFrameAndScriptedRun) {
  const std::string script = WriteTemp("run.txt", "# run right, then jump\n0 down right\n90 press space\n");
  ForgetProgress();
  const Result r = RunLumbro("--headless --mode classic --frames 150 --trace --input " + script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(CountLines(r.out), 150);
  EXPECT_NE(r.out.find("{\"frame\":0,\"mode\":1,\"world\":1,\"level\":1,\"time\":300"), std::string::npos)
      << r.out.substr(0, 300);
  for (const char* key : {"\"hero\":{\"x\":", "\"speed\":", "\"grounded\":", "\"camera\":{\"x\":", "\"halfWidth\":"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key;
  // Running on the flat, vx is how far he goes a second: the x of the lines around it says so.
  const auto number = [&](size_t line, const char* key) {
    const size_t at = r.out.find(key, line);
    return at == std::string::npos ? -1000.f : std::stof(r.out.substr(at + std::strlen(key)));
  };
  const size_t line60 = r.out.find("{\"frame\":60,"), line61 = r.out.find("{\"frame\":61,");
  ASSERT_NE(line61, std::string::npos);
  const float vx = number(line61, "\"vx\":");
  EXPECT_GT(vx, 2.f) << "running right";
  EXPECT_NEAR(vx, (number(line61, "\"x\":") - number(line60, "\"x\":")) * 60, 0.01f);
  ForgetProgress();  // the coins of the first run are saved
  const Result again = RunLumbro("--headless --mode classic --frames 150 --trace --input " + script);
  EXPECT_EQ(r.out, again.out) << "the same input gives the same run, frame for frame";
}

TEST(CommandLine, DumpStateAndDumpLevel) {
  const Result state = RunLumbro("--headless --frames 10 --dump-state --mode troll --level 1");
  ASSERT_EQ(state.status, 0);
  EXPECT_EQ(CountLines(state.out), 1);
  EXPECT_NE(state.out.find("\"mode\":2"), std::string::npos);
  EXPECT_NE(state.out.find("\"time\":500"), std::string::npos);
  const Result level = RunLumbro("--dump-level --world 1 --level 2");
  ASSERT_EQ(level.status, 0);
  EXPECT_GT(CountLines(level.out), 100);
  EXPECT_NE(level.out.find("{\"template\":\"TilePrefab\""), std::string::npos);
  EXPECT_NE(
      level.out.find("{\"template\":\"ColliderPrefab\",\"name\":\"polygon\",\"tag\":\"Ground\",\"layer\":\"Ground\""),
      std::string::npos);
}

// A short floor: the hero starts at the left, a walker waits at the right, a pipe in between.
std::string WalkerAndPipeMap() {
  const int w = 12, h = 4;
  std::string map, item, monster;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (r || c) {
        map += ',';
        item += ',';
        monster += ',';
      }
      map += r == 3 ? "1" : "0";
      item += r == 2 && c == 1 ? "45" : "0";
      monster += r == 2 && c == 9 ? "19" : "0";
    }
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Monster\",\"type\":\"tilelayer\",\"data\":[" + monster + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[{\"id\":1,\"x\":0,\"y\":168,\"polygon\":"
         "[{\"x\":0,\"y\":0},{\"x\":672,\"y\":0},{\"x\":672,\"y\":56},{\"x\":0,\"y\":56}]}]}," +
         "{\"name\":\"Chui ong\",\"type\":\"objectgroup\",\"objects\":[{\"id\":2,\"x\":224,\"y\":100,\"width\":56,"
         "\"height\":12,\"properties\":[{\"name\":\"Level\",\"type\":\"string\",\"value\":\"toi_level1_2\"}]}]}]}";
}

TEST(CommandLine, TraceCountsMonstersAndNamesWhatEndsTheHero) {
  const std::string map = WriteTemp("walker.json", WalkerAndPipeMap());
  const Result r = RunLumbro("--headless --frames 240 --trace --map " + map);
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"monsters\":1,"), std::string::npos);
  // The walker comes for the small hero standing there: one death, on one frame.
  const size_t death = r.out.find("\"event\":\"death\"");
  ASSERT_NE(death, std::string::npos);
  EXPECT_EQ(r.out.find("\"event\":", death + 1), std::string::npos);
  const size_t lineEnd = r.out.find('\n', death);
  EXPECT_NE(r.out.find("\"sounds\":[\"Death\"]", death), std::string::npos);
  EXPECT_LT(r.out.find("\"sounds\":[\"Death\"]", death), lineEnd) << "heard on the frame he dies";
  const Result level = RunLumbro("--dump-level --map " + map);
  ASSERT_EQ(level.status, 0);
  EXPECT_NE(level.out.find("\"map\":\"level1_2\",\"out\":false,\"open\":false,\"horizontal\":false"), std::string::npos)
      << level.out.substr(0, 400);
}

// Without a level on the command line the title page greets the player; a scripted tap on a
// named button drives the menus, and the trace names the page and the panels shown.
TEST(CommandLine, OpensOnTheTitlePageAndScriptedTapsDriveTheMenus) {
  const std::string script = WriteTemp("menus.txt", "5 click ButtonPlay\n150 click ButtonClassicMode\n");
  const Result r = RunLumbro("--headless --frames 330 --trace --input " + script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("\"page\":\"HomePage\",\"panels\":[]"), r.out.find("\"page\"")) << "the first line";
  EXPECT_NE(r.out.find("\"page\":\"ModePage\""), std::string::npos);
  const std::string last = r.out.substr(r.out.rfind("{\"frame\":329"));
  EXPECT_NE(last.find("\"page\":\"GamePage\",\"panels\":[\"GameoverPopop\"]"), std::string::npos) << last;
}

TEST(CommandLine, HeadlessScreenshot) {
  const std::string png = WriteTemp("shot.png", "");
  std::filesystem::remove(png);
  ASSERT_EQ(RunLumbro("--headless --frames 30 --screenshot " + png).status, 0);
  ASSERT_TRUE(std::filesystem::exists(png));
  std::ifstream f(png, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(png), 10000u) << "a drawn frame, not an empty picture";
}

bool HasRawControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\n') || c >= 0x7f;
  });
}

// What cannot be done ends the run with its status and one line on stderr naming what is wrong;
// nothing from a map, a script or the command line reaches the terminal raw.
TEST(CommandLine, ErrorLinesNameWhatIsWrong) {
  const std::string folder = WriteTemp("folder", "");
  std::filesystem::remove(folder);
  std::filesystem::create_directories(folder);
  const std::string bowTie = WriteTemp(
      "bowtie.json",
      R"({"width":4,"height":3,"layers":[{"name":"Map","data":[0,0,0,0,0,0,0,0,1,1,1,1]},)"
      R"({"name":"Collider","objects":[{"x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":99,"y":50},{"x":99,"y":0},{"x":0,"y":50}]}]}]})");
  const std::string isometric = WriteTemp(
      "iso.json",
      R"({"width":4,"height":3,"orientation":"isometric","layers":[{"name":"Map","data":[0,0,0,0,0,0,0,0,1,1,1,1]}]})");
  const std::string forged = WriteTemp(
      "forged.json", R"({"width":4,"height":3,"layers":[{"name":"Map","data":[0,0,0,0,0,0,0,0,1,1,1,1]},)"
                     R"({"name":"Chui ong","objects":[{"x":0,"y":0,"width":56,"height":56,"properties":)"
                     R"([{"name":"Level","type":"string","value":"toi_a\u0000b\nerror: forged\u001b[2J"}]}]}]})");
  const struct {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--headless --frames 1 --input " + folder, 2, folder + ": is a folder, not an input script"},
      {"--headless --frames 1 --map " + folder, 3, "map " + folder + " is a folder, not a file"},
      {"--headless --frames 1 --screenshot /dev/full", 1, "screenshot /dev/full: cannot write the PNG"},
      {"--headless --frames 1 --map " + bowTie, 3,
       bowTie + ": layer 'Collider', object 0: edges 0 and 2 of the ground polygon cross or touch"},
      {"--dump-level --map " + isometric, 3, isometric + ": the map is \"isometric\""},
      {"--headless --frames 1 --map " + forged, 0,
       "pipe target \"Maps/a\\x00b\\x0aerror: forged\\x1b[2J\" refused: it holds a NUL byte; skipped"},
      {"--seed 1x", 2, "--seed needs a whole number from -9223372036854775808 to 18446744073709551615, not '1x'"},
      {"'--bogus\nerror: forged\x1b[31m'", 2, "unknown argument '--bogus\\x0aerror: forged\\x1b[31m'"},
      {"--headless --frames 1 --mode classic --world 8 --level 5", 3, "\nerror: map Maps/level8_5 does not exist\n"},
      {"--headless --frames 1 --map '/no/such\x1b]0;title\x07\x7f.json'", 3,
       "\nerror: map /no/such\\x1b]0;title\\x07\\x7f.json does not exist\n"},
      {"--headless --frames 1 --input '/no/such\x9b" "2J\r'", 2, "lumbro: /no/such\\x9b2J\\x0d: cannot read"},
  };
  for (const auto& c : cases) {
    const Result r = RunLumbro(c.args, true);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_FALSE(HasRawControl(r.out)) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("Err"), std::string::npos) << "one mark a line, the log's: " << r.out;
  }
  std::filesystem::remove(folder);
}

// Without a display a window would open nowhere: the game says so and stops, unless it runs
// headless or a video driver is chosen for it.
TEST(CommandLine, NoDisplayStopsAtOnceWithOneLine) {
  const std::string none = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const struct {
    std::string env, args;
    int status;
  } cases[] = {
      {none, "--frames 1", 1},
      {none, "--frames 1 --mode classic", 1},
      {none, "--headless --frames 1", 0},
      {none, "--dump-level --world 1 --level 1", 0},
      {none + " SDL_VIDEODRIVER=dummy", "--frames 1", 0},
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4242", "--frames 1", 1},  // a display, but not there
  };
  for (const auto& c : cases) {
    const Result r = RunLumbro(c.args, true, c.env);
    EXPECT_EQ(r.status, c.status) << c.env << " " << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("lumbro: no display") != std::string::npos, c.status == 1) << r.out;
  }
  const Result r = RunLumbro("--frames 1", true, none);
  EXPECT_EQ(r.out, "lumbro: no display: set DISPLAY or run with --headless\n");
}

// --list-ui names what a script can click on the screen shown, after the frames and input given;
// the menus' keys (up, enter, tab) are script keys too.
TEST(CommandLine, ListUiAndMenuKeys) {
  const struct {
    const char* script;
    int frames;
    const char* says;
  } lists[] = {
      {"", 5, "{\"page\":\"HomePage\",\"ui\":[\"ButtonPlay\",\"ButtonQuit\",\"ButtonMoreGames\",\"SoundButton\"]}\n"},
      {"5 click ButtonPlay\n", 200,
       "{\"page\":\"ModePage\",\"ui\":[\"ButtonClassicMode\",\"ButtonTrollMode\",\"ButtonOtherMode\",\"ButtonBack\"]}\n"},
      {"5 click ButtonPlay\n150 press escape\n", 300,
       "{\"page\":\"HomePage\",\"ui\":[\"ButtonPlay\",\"ButtonQuit\",\"ButtonMoreGames\",\"SoundButton\"]}\n"},
  };
  for (const auto& c : lists) {
    const std::string script = WriteTemp("ui.txt", c.script);
    const Result r = RunLumbro("--headless --list-ui --frames " + std::to_string(c.frames) + " --input " + script);
    EXPECT_EQ(r.status, 0) << c.script;
    EXPECT_EQ(r.out, c.says) << c.script;
  }
  // In play the touch buttons and the pause button are clickable, a panel's buttons over them.
  const Result play = RunLumbro("--headless --list-ui --frames 30 --mode classic");
  for (const char* name : {"\"ButtonPause\"", "\"ButtonLeft\"", "\"ButtonJump\""})
    EXPECT_NE(play.out.find(name), std::string::npos) << name << " in " << play.out;

  // The first Enter or arrow shows the focus on the main button, the next Enter presses it;
  // Tab steps on from Play to Quit, which ends the run early.
  const struct {
    const char* script;
    const char* page;
    int lines;
  } keys[] = {
      {"5 press enter\n10 press enter\n", "ModePage", 120},
      {"5 press up\n10 press enter\n", "ModePage", 120},
      {"5 press enter\n", "HomePage", 120},
      {"5 press tab\n10 press tab\n15 press enter\n", "HomePage", -1},
  };
  for (const auto& c : keys) {
    const std::string script = WriteTemp("keys.txt", c.script);
    const Result r = RunLumbro("--headless --trace --frames 120 --input " + script);
    ASSERT_EQ(r.status, 0) << c.script;
    const std::string last = r.out.substr(r.out.rfind("{\"frame\""));
    EXPECT_NE(last.find(std::string("\"page\":\"") + c.page + "\""), std::string::npos) << c.script << last;
    if (c.lines > 0)
      EXPECT_EQ(CountLines(r.out), c.lines) << c.script;
    else
      EXPECT_LT(CountLines(r.out), 60) << c.script << ": Quit ends the run";
  }
}

// A negative seed is its two's complement: the same run as the seed it stands for.
TEST(CommandLine, NegativeSeedsStandForTheirTwosComplement) {
  const std::string run = "--headless --mode troll --level 1 --frames 2 --dump-level --seed ";
  const Result negative = RunLumbro(run + "-1");
  ASSERT_EQ(negative.status, 0);
  EXPECT_EQ(negative.out, RunLumbro(run + "18446744073709551615").out);
  EXPECT_EQ(RunLumbro(run + "-9223372036854775808").status, 0);
  EXPECT_EQ(RunLumbro(run + "-9223372036854775809").status, 2);
  EXPECT_EQ(RunLumbro(run + "18446744073709551616").status, 2);
}

}  // namespace

// The special monsters' lines carry what a designer checks of them.
TEST(CommandLine, DumpLevelLinesOfTheSpecialMonstersSayHowTheyMove) {
  // One row of ground under a plant (21), a bobbing flyer (55), a fish spawner (63) and the
  // number that asks for the dropping flyer (14).
  const std::string map = WriteTemp(
      "wildlife.json",
      R"({"width":6,"height":3,"tilewidth":56,"tileheight":56,"layers":[)"
      R"({"name":"Map","type":"tilelayer","width":6,"height":3,"data":[0,0,0,0,0,0, 0,0,0,0,0,0, 1,1,1,1,1,1]},)"
      R"({"name":"Item","type":"tilelayer","width":6,"height":3,"data":[0,0,0,0,0,0, 45,0,0,0,0,0, 0,0,0,0,0,0]},)"
      R"({"name":"Monster","type":"tilelayer","width":6,"height":3,"data":[14,55,0,63,0,0, 0,0,21,0,0,0, 0,0,0,0,0,0]},)"
      R"({"name":"Collider","type":"objectgroup","objects":[{"id":1,"x":0,"y":112,)"
      R"("polygon":[{"x":0,"y":0},{"x":336,"y":0},{"x":336,"y":56},{"x":0,"y":56}]}]}]})");
  const Result level = RunLumbro("--dump-level --map " + map);
  ASSERT_EQ(level.status, 0);
  EXPECT_NE(level.out.find("\"riseEvery\":5,\"rise\":1}"), std::string::npos) << level.out;
  EXPECT_NE(level.out.find("\"top\":1.0000,\"bottom\":-1.0000}"), std::string::npos);
  EXPECT_NE(level.out.find("\"range\":5,\"every\":5}"), std::string::npos);
  EXPECT_NE(level.out.find("{\"template\":\"Monster9\",\"name\":\"Monster9\",\"dropEvery\":3,\"patrol\":5}"),
            std::string::npos);
}
