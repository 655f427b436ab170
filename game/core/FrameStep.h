#pragma once
// One fixed frame of the game, the same for the game's loop, the automated player, the behaviour
// tests and the benchmarks: the frame's input in, one frame of the scene, what happened out.
//
// Keys and pointers arrive in the Input: the caller begins its frame there (Input::BeginFrame)
// and fills it (window events, held keys) before Run. Run then goes, in this order:
//   1. the window size: a new one re-aims the camera and scales the pointers after it;
//   2. the script's keys and clicks of this frame;
//   3. the UI: the clicks by name, then the pointers and (unless told not to) the keys;
//   4. the scene's tick: scripts, physics, contacts, camera;
//   5. the events raised so far, the quit request and how fast the hero went, out.
// So a tap lands before the tick of its frame, and what a frame raised comes out of that frame.
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameScene.h"

namespace eng {
class Input;
class Scene;
class ScriptedInput;
}  // namespace eng

namespace lumbro {

/// Seconds of one frame in headless runs, replays, tests and scripted runs.
inline constexpr float kFixedFrameTime = 1.f / 60.f;

struct FrameInput {
  float dt = kFixedFrameTime;            ///< seconds of scene time this frame (a window's real time, or fixed)
  int width = 0, height = 0;             ///< drawing size in pixels; 0: unchanged
  eng::ScriptedInput* script = nullptr;  ///< its events of frame `frame` are applied, its clicks tapped
  long frame = 0;                        ///< the frame number, from 0, for the script
  bool keysToUi = true;                  ///< the UI reads the keys too (focus, Enter, Escape)
};

/// A scripted click that could not land, and why ("button 'X' is inactive").
struct ClickFailure {
  std::string name, why;
};

struct FrameResult {
  std::vector<std::string> events;          ///< "complete", "death", "pipe": raised since the last frame, oldest first
  bool quit = false;                        ///< the player asked to leave the game
  std::vector<ClickFailure> clickFailures;  ///< in the script's order
  /// The hero's horizontal velocity over the frame (units a second): how far he really went,
  /// running, pushed, carried or sliding. 0 when he was not shown, no time passed, or he was put
  /// somewhere else (a pipe, a continue).
  float heroVx = 0;
};

class FrameStep final {
 public:
  /// The scene, its world and the input it reads, drawn at width x height pixels now.
  FrameStep(eng::Scene& scene, const GameWorld& world, eng::Input& input, int width, int height);
  FrameStep(const FrameStep&) = delete;
  FrameStep& operator=(const FrameStep&) = delete;

  /// Plays one frame (see the top of this file).
  FrameResult Run(const FrameInput& in = {});

 private:
  void Resize(int width, int height);
  void HandleUi(const FrameInput& in, FrameResult& out);
  /// The hero's x while he is shown.
  std::optional<float> HeroX() const;
  static constexpr float kPlacedStep = 1.f;

  eng::Scene& m_scene;
  GameWorld m_world;
  eng::Input& m_input;
  int m_width, m_height;
};

}  // namespace lumbro
