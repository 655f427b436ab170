// libFuzzer entry: any bytes, taken as a map file, go through the whole load of both families
// (read, parse, checks and limits, every layer's builder, the hero and camera) in a headless game
// scene, then two frames of play with physics. A level is built or refused with its error; never a
// crash, a leak, a hang or a runaway allocation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"

namespace {

// The game scene, built once: every load clears the last level first, as in play.
struct Harness {
  Harness()
      : dir(std::filesystem::temp_directory_path() / ("lumbro-fuzz-" + std::to_string(getpid()))),
        assets(LUMBRO_ASSET_DIR) {
    std::filesystem::create_directories(dir);
    map = (dir / "map.json").string();
    prefs = std::make_unique<eng::Preferences>(dir.string());
    eng::AssetStore::SetInstance(&assets);
    eng::Preferences::SetInstance(prefs.get());
    eng::Input::SetInstance(&input);
    eng::Log::SetMinLevel(eng::LogLevel::Error);  // a hostile map's warnings are expected by the thousand
    world = lumbro::BuildGameScene(scene, &assets);
    scene.FlushStarts();
    step = std::make_unique<lumbro::FrameStep>(scene, world, input, 1280, 720);
  }
  ~Harness() {
    step.reset();
    eng::Input::SetInstance(nullptr);
    eng::Preferences::SetInstance(nullptr);
    eng::AssetStore::SetInstance(nullptr);
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::string map;
  eng::AssetStore assets;
  std::unique_ptr<eng::Preferences> prefs;
  eng::Input input;
  eng::Scene scene;
  lumbro::GameWorld world;
  std::unique_ptr<lumbro::FrameStep> step;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  std::ofstream(h.map, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  eng::LogCapture quiet;  // errors too: one a load is the contract, not something to print
  for (const lumbro::GameMode mode : {lumbro::kModeClassic, lumbro::kModeOther}) {
    lumbro::StartLevel(h.world, {mode, 1, 1, h.map});
    for (int frame = 0; frame < 2; ++frame) {
      h.input.BeginFrame();
      h.step->Run({.keysToUi = false});
    }
  }
  return 0;
}
