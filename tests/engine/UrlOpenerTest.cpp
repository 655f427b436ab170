// Opening web pages: only http(s) addresses pass, a replaced opener sees exactly what would
// open, and the desktop opener gets the URL as one argument, never through a shell.
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/engine/ScopedEnv.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

namespace {

using eng::test::ScopedEnv;

class UrlOpenerTest : public testing::Test {
 protected:
  // The opener is global and Record's lambda holds `this`, so it has to be removed before `seen`
  // goes away.
  ~UrlOpenerTest() override { eng::SetUrlOpener(nullptr); }
  // Stores a copy of each URL, since the argument is only a view, and answers true so that OpenUrl
  // reports success.
  void Record() {
    eng::SetUrlOpener([this](std::string_view url) {
      seen.emplace_back(url);
      return true;
    });
  }
  std::vector<std::string> seen;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesReachTheOpener) {
  Record();
  const std::vector<std::string> good = {
      "https://play.google.com/store/apps/details?id=com.lumbro.game",
      "HTTP://example.com",
      "http://a",
  };
  // The explicit length 21 keeps the zero byte and the x after it; built from a plain literal, the
  // string would end at 19 characters and be a good address.
  const std::vector<std::string> bad = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com",
      "https://",
      "https:///etc/passwd",
      "https://?q",
      " https://example.com",
      "https://exa mple.com",
      "https://example.com\n--new-window",
      std::string("https://example.com\0x", 21),
      "--help",
      "xdg-open",
  };
  for (const auto& url : good) EXPECT_TRUE(eng::OpenUrl(url)) << url;
  // Capturing starts after the good addresses, so the count below is one warning per refused
  // address.
  eng::LogCapture log;
  for (const auto& url : bad) EXPECT_FALSE(eng::OpenUrl(url)) << url;
  // Equality shows two things: no bad address got through, and the good ones arrived unchanged,
  // upper-case scheme included.
  EXPECT_EQ(seen, good);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), static_cast<int>(bad.size()));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a forged log line";
}

TEST_F(UrlOpenerTest, TheOpenersAnswerIsPassedOnAndNullRestoresTheDesktopOne) {
  eng::SetUrlOpener([](std::string_view) { return false; });
  EXPECT_FALSE(eng::OpenUrl("https://example.com"));
  // The log line checked below tells this failure apart from the lambda's plain false above.
  eng::SetUrlOpener(nullptr);
  // With no desktop session the desktop opener starts nothing at all.
  ScopedEnv x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
  eng::LogCapture log;
  EXPECT_FALSE(eng::OpenUrl("https://example.com"));
  EXPECT_TRUE(log.Contains("no desktop session"));
}

TEST_F(UrlOpenerTest, TheDesktopOpenerGetsTheUrlAsOneArgumentWithoutAShell) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart; remove_all clears what an earlier run with the same
  // id left.
  const fs::path dir = fs::temp_directory_path() / ("lumbro-url-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path out = dir / "args.txt", script = dir / "xdg-open";
  // The stub writes its argument count and first argument, then renames the finished file, so the
  // wait below never sees a half-written one.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$LUMBRO_URL_OUT.tmp\"\n"
                           "mv \"$LUMBRO_URL_OUT.tmp\" \"$LUMBRO_URL_OUT\"\n";
  fs::permissions(script, fs::perms::owner_all);

  // The stub's directory comes first so that it is found as xdg-open; the other two supply mv.
  ScopedEnv path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
  ScopedEnv display("DISPLAY", ":99");
  ScopedEnv target("LUMBRO_URL_OUT", out.c_str());
  // Everything a shell would act on; with an argument vector it is just text.
  const std::string url = "https://example.com/$(touch${IFS}" + (dir / "pwned").string() + ")?a=1&b=`id`;x|y";
  ASSERT_TRUE(eng::OpenUrl(url));

  // OpenUrl may return before the stub has run, so this polls for up to 500 * 10 ms, or 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  // The leading 1 is the argument count. A shell would have cut the text at ; and |, and run the
  // touch that creates "pwned".
  EXPECT_EQ(got.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  fs::remove_all(dir);
}

}  // namespace
