#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, lumbro_open_tab, (const char* address), { window.open(UTF8ToString(address), '_blank', 'noopener'); });
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace eng {
namespace {

UrlOpenerFn& CustomOpener() {
  static UrlOpenerFn opener;
  return opener;
}

#ifndef __EMSCRIPTEN__
// Openers we started and have not reaped yet. xdg-open hands the page to the browser and exits
// at once, so collecting the finished ones at the next call keeps at most a handful of zombies
// without a thread blocking in waitpid.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinished() {
  auto& children = Children();
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}
#endif

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The URL as it may appear in a log line: a hostile one must not forge further lines.
std::string Printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

#ifdef __EMSCRIPTEN__
// In a web page the address opens in a new tab (or not, if the browser blocks pop-ups).
bool SpawnDesktopOpener(std::string_view url) {
  const std::string address(url);
  lumbro_open_tab(address.c_str());
  return true;
}
#else
bool HasDesktopSession() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool SpawnDesktopOpener(std::string_view url) {
  if (!HasDesktopSession()) {
    Log::Warning("no desktop session to open " + std::string(url));
    return false;
  }
  ReapFinished();
  std::string program = "xdg-open";
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};

  // The opener gets no terminal input: a text browser it might fall back to must not take over
  // the game's console.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    Log::Warning("could not start xdg-open for " + argument + ": " + std::strerror(err));
    return false;
  }
  Children().push_back(pid);
  return true;
}
#endif

}  // namespace

bool IsWebUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters
  }
  // A host must follow the scheme: "https://" alone or "https:///path" opens nothing sensible.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool OpenUrl(std::string_view url) {
  if (!IsWebUrl(url)) {
    Log::Warning("refusing to open '" + Printable(url) + "': not an http(s) web address");
    return false;
  }
  // Copied so an opener that replaces itself while running stays alive to the end of the call.
  if (const UrlOpenerFn opener = CustomOpener()) return opener(url);
  return SpawnDesktopOpener(url);
}

void SetUrlOpener(UrlOpenerFn opener) { CustomOpener() = std::move(opener); }

}  // namespace eng
