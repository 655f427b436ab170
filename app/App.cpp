/*
 * Turns the command line into an exit status: a parse error prints its reason and the usage on
 * stderr and gives 2, while help is answered before version.
 */
#include "app/App.h"

#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Log.h"

namespace lumbro {

int RunApp(int argc, char** argv) {
  std::string error;
  const auto options = ParseOptions(argc, argv, error);
  if (!options) {
    eng::Log::WriteStderr("lumbro: " + error);
    std::fputs(UsageText(), stderr);
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options->version) {
    std::puts("lumbro " LUMBRO_VERSION);
    return 0;
  }
  return RunGame(*options);
}

}  // namespace lumbro
