#pragma once
// One play of a shipped level from its start, driven frame by frame through the game's own frame
// step (fixed 1/60 s frames, keys set before the tick), so what the bot finds here replays the
// same through the game's --input.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Input.h"
#include "game/core/FrameStep.h"

namespace eng {
class AssetStore;
class Preferences;
class Scene;
class ScriptedInput;
}  // namespace eng

namespace lumbro::bot {

/// Keys held in one frame, one bit each.
enum KeyBit : uint8_t { kRight = 1, kLeft = 2, kDown = 4, kJump = 8, kFire = 16 };
inline constexpr int kKeyBits = 5;
eng::Key KeyOf(int bit);
const char* KeyName(int bit);

struct LevelId {
  bool troll = false;
  int world = 1, level = 1;
  bool other = false;  ///< an other map: `level` is its number, `world` unused
  /// "level1_1", "level100_1": the map's name; "other4" for other map 4.
  std::string Name() const;
};

/// The window the level is played in: its width decides how far the view reaches, and so when
/// monsters, guns and hazards wake.
struct ViewSize {
  int width = 1280, height = 720;
};

/// What a play looks like after its last frame.
struct HeroState {
  long frame = 0;          ///< frames played
  bool completed = false;  ///< the end panel came up
  bool died = false;
  float x = 0, y = 0;
  bool grounded = false;
  bool big = false;
  bool playing = true;  ///< false in a death or a scripted walk (pole, key, pipe)
  float mapRight = 0;   ///< the right end of the map he is in
  float mapBottom = 0;  ///< the lower edge of the map he is in
  float goalX = 1e9f;   ///< where the level's exit is (the pole or the key)
};

class LevelRun final {
 public:
  /// Builds a fresh game scene and starts the level. The preferences live in prefsDir, emptied
  /// first, so every play starts from the same saved state.
  LevelRun(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id, unsigned long long seed,
           ViewSize view = {});
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  /// The level's load error, empty when it loaded.
  const std::string& LoadError() const { return m_loadError; }
  /// Plays one frame with these keys held.
  void Step(uint8_t keys);
  /// Plays frame `frame` of a script (for replays).
  void StepScript(eng::ScriptedInput& script, long frame);
  const HeroState& State() const { return m_state; }

 private:
  void Tick(FrameInput in);

  eng::Input m_input;
  std::unique_ptr<eng::Preferences> m_prefs;
  std::unique_ptr<eng::Scene> m_scene;
  std::unique_ptr<GameWorld> m_world;
  std::unique_ptr<FrameStep> m_step;
  std::string m_loadError;
  HeroState m_state;
};

}  // namespace lumbro::bot
