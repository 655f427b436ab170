#pragma once
// One game scene for a benchmark: real assets, preferences in the process's private folder,
// no log noise, and the game's own frame step.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Runner.h"
#include "bench/BenchMaps.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"

namespace lumbro::bench {

struct Game {
  std::filesystem::path dir = NextPrefsDir();
  eng::AssetStore assets{AssetRoot()};
  std::unique_ptr<eng::Preferences> prefs;
  eng::Input input;
  std::unique_ptr<eng::Scene> scene;
  GameWorld world;
  std::unique_ptr<FrameStep> step;  ///< the game's own frame
  Game() {
    std::filesystem::create_directories(dir);
    eng::Log::SetMinLevel(eng::LogLevel::Error);
    prefs = std::make_unique<eng::Preferences>(dir.string());
    eng::AssetStore::SetInstance(&assets);
    eng::Preferences::SetInstance(prefs.get());
    eng::Input::SetInstance(&input);
    scene = std::make_unique<eng::Scene>();
    world = BuildGameScene(*scene, &assets);
    scene->FlushStarts();
    step = std::make_unique<FrameStep>(*scene, world, input, 1280, 720);
  }
  ~Game() {
    step.reset();
    scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  void Play(const std::string& mapFile) { StartLevel(world, {kModeClassic, 1, 1, mapFile}); }
  /// Starts other map `level`; the load's error, or "".
  std::string PlayOther(int level) { return StartLevel(world, {kModeOther, 0, level, {}}); }

 private:
  static std::filesystem::path NextPrefsDir() {
    static std::atomic<int> next{0};
    return PrivateDir() / ("prefs" + std::to_string(next++));
  }
};

}  // namespace lumbro::bench
