#include "app/App.h"

#include <cstdio>

#include "app/Options.h"
#include "app/Runner.h"

namespace lumbro {

int RunApp(int argc, char** argv) {
  std::string error;
  const auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "lumbro: %s\n%s", error.c_str(), UsageText());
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
