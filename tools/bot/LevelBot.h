#pragma once
// A search over short input moves that plays a level to its end: best-first on how near the
// hero got to the level's exit (the pole or the key), every candidate played for real from the
// level's start (the game has no snapshots, and a replay is what proves the input).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/bot/LevelRun.h"

namespace eng {
class AssetStore;
}

namespace lumbro::bot {

struct BotLimits {
  int maxPlays = 6000;          ///< candidate plays before giving up
  long maxFrames = 60 * 200;    ///< no winning input is longer
  unsigned long long seed = 1;  ///< the game's random seed, as --seed
  ViewSize view;                ///< the window's size, as --size
};

struct BotResult {
  bool completed = false;
  long frames = 0;                 ///< length of the winning input, up to the end panel
  std::vector<uint8_t> input;      ///< keys of every frame
  int plays = 0;                   ///< candidate plays it took
  float bestX = 0;                 ///< furthest the hero got
  std::vector<uint8_t> bestInput;  ///< when not completed: the input that got him there
  double seconds = 0;              ///< wall time of the search
  std::string error;               ///< why it stopped short
};

/// The keys of every frame as the game's --input script (down/up on each change).
std::string ToScript(const std::vector<uint8_t>& input, const std::string& comment);
/// Plays the script through the game's own script reader; true when the level completes.
bool ReplayScript(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                  const std::string& script, unsigned long long seed, ViewSize view, long maxFrames, long* frames);

class LevelBot final {
 public:
  LevelBot(eng::AssetStore& assets, std::filesystem::path prefsDir)
      : m_assets(assets), m_prefsDir(std::move(prefsDir)) {}
  BotResult Solve(const LevelId& id, const BotLimits& limits = {});

 private:
  eng::AssetStore& m_assets;
  std::filesystem::path m_prefsDir;
};

}  // namespace lumbro::bot
