// The end of the classic series, played through the game's executable: the last castle's stored
// winning input takes the hero to its key, the key scene completes the level, and the complete
// panel's continue leads back to the mode page instead of on to a world that is not there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string RunGame(const std::string& args) {
  const auto userDir = std::filesystem::temp_directory_path() / ("lumbro-series-" + std::to_string(getpid()));
  std::filesystem::remove_all(userDir);
  std::filesystem::create_directories(userDir);
  const std::string cmd = std::string(LUMBRO_BINARY) + " --userdir " + userDir.string() + " " + args + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    pclose(pipe);
  }
  std::filesystem::remove_all(userDir);
  return out;
}

long LastFrameOf(const std::string& script) {
  std::istringstream in(script);
  long last = 0;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') last = std::max(last, std::stol(line));
  return last;
}

TEST(SeriesEnd, TheLastCastlesKeyEndsTheSeriesOnTheModePage) {
  const std::filesystem::path stored =
      std::filesystem::path(LUMBRO_ASSET_DIR) / ".." / "tools" / "bot" / "scripts" / "1280x720" / "level8_4.input";
  std::ifstream file(stored);
  ASSERT_TRUE(file) << "no stored winning input at " << stored;
  std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The key scene types its story after the last move; the continue button is tapped every half
  // second from then on, and only the tap on the shown complete panel does anything.
  const long moves = LastFrameOf(script);
  for (long f = moves + 30; f < moves + 900; f += 30) script += std::to_string(f) + " click ButtonContinue\n";
  const auto path = std::filesystem::temp_directory_path() / ("lumbro-series-" + std::to_string(getpid()) + ".input");
  std::ofstream(path) << script;

  const std::string out = RunGame("--headless --world 8 --level 4 --seed 1 --size 1280x720 --trace --frames " +
                                  std::to_string(moves + 1000) + " --input " + path.string());
  std::filesystem::remove(path);
  ASSERT_EQ(out.find("{\"frame\":0,"), out.find("{\"frame\":0,\"mode\":1,\"world\":8,\"level\":4,"))
      << out.substr(0, 200);
  EXPECT_EQ(out.find("\"event\":\"death\""), std::string::npos);
  const size_t complete = out.find("\"event\":\"complete\"");
  ASSERT_NE(complete, std::string::npos) << "the key scene did not complete the level";
  const size_t lineStart = out.rfind('\n', complete) + 1;
  EXPECT_NE(out.substr(lineStart, 60).find("\"world\":1,\"level\":1,"), std::string::npos)
      << "the series starts over at 1-1 behind the panel: " << out.substr(lineStart, 80);
  EXPECT_EQ(out.find("\"page\":\"ModePage\""), out.find("\"page\":\"ModePage\"", complete)) << "not before the end";
  const std::string last = out.substr(out.rfind("{\"frame\":"));
  EXPECT_NE(last.find("\"page\":\"ModePage\",\"panels\":[]"), std::string::npos) << last.substr(0, 400);
}

}  // namespace
