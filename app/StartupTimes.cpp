/*
 * Prints a stage's name and the steady clock's seconds to stderr, once the shared flag is on;
 * earlier calls print nothing.
 */
#include "app/StartupTimes.h"

#include <chrono>
#include <cstdio>

namespace lumbro {
namespace {
bool g_enabled = false;
}

void EnableStartupTimes() { g_enabled = true; }

void StartupTime(const char* stage) {
  if (!g_enabled) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "startup-time %s %.6f\n", stage, seconds);
}

}  // namespace lumbro
