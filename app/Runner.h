#pragma once
#include "app/Options.h"

namespace lumbro {
/// Runs the game as the options say (windowed or headless). Returns the process exit status:
/// 0 done, 2 bad input script, 3 the map could not be loaded (headless runs and --dump-level).
int RunGame(const Options& options);
/// Where the assets are: $LUMBRO_ASSETS, else the folder the build was made from.
std::string AssetRoot();
}  // namespace lumbro
