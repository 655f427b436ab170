#pragma once
// The audio of one scene: follows every player's time and volume once a frame, on real time
// (sound goes on at time scale 0, as the pause panel's click must be heard), and records which
// clips were started in each frame for the game's trace output.
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

class Playback;

class AudioSystem final : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene) : m_scene(scene) {}
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The audio system of this scene, made on first use.
  static AudioSystem& In(Scene& scene);

  /// Real seconds since the scene started: the clock every player runs on.
  double Now() const { return m_scene.time().unscaledTime; }
  /// Names of the clips started during the last tick, in order (repeats kept). Starts made
  /// between ticks (a UI tap before the tick) count for the next tick; the list is replaced at
  /// the end of every tick.
  const std::vector<std::string>& StartedThisFrame() const { return m_started; }

  // ---- used by the players ----
  void Add(Playback& playback);
  void Remove(Playback& playback);
  void NoteStarted(const std::string& clipName) { m_pending.push_back(clipName); }

  void Frame(float dt, float unscaledDt) override;
  void LateFrame() override;

 private:
  Scene& m_scene;
  std::vector<Playback*> m_playbacks;
  std::vector<std::string> m_pending;  // started since the last tick ended
  std::vector<std::string> m_started;  // started in the last tick
};

}  // namespace eng
