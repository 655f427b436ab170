#pragma once
// Frame time of the scene. Game time is scaled by the time scale; real time is not.

namespace eng {

struct Time {
  /// Game seconds of this frame (real delta, capped, times the time scale).
  float deltaTime = 0;
  /// Real seconds of this frame (capped).
  float unscaledDeltaTime = 0;
  /// Seconds of one physics step. Inside FixedUpdate, deltaTime equals this.
  float fixedDeltaTime = 0.02f;
  /// 0 stops fixed steps, game-time waits, tweens and delayed calls; real-time waits go on.
  float timeScale = 1;
  /// Largest real delta a frame may have, so a stall never tunnels the hero through the ground.
  float maximumDeltaTime = 0.1f;
  double time = 0;          // game seconds since the scene started
  double unscaledTime = 0;  // real seconds since the scene started
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace eng
