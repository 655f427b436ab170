#pragma once
// A sound source on an object: plays one clip, once or looping, and reports whether it is
// playing. Time runs in real seconds (AudioSystem), so the state is right without a device.
// Deactivating the object stops the sound.
#include "engine/core/Component.h"
#include "engine/platform/Playback.h"

namespace eng {

class AudioClip;
class AudioSystem;

class AudioPlayer final : public Component {
 public:
  AudioPlayer() : Component(kHookNone) {}

  const AudioClip* clip = nullptr;  ///< not owned; must outlive the player
  bool loop = false;                ///< read at Play
  float volume = 1;                 ///< 0 to 1; changes are heard from the next frame

  /// Starts the clip from its beginning (also when playing or paused). Ignored, with a warning,
  /// without a clip or on an inactive object.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  /// From Play until the clip's duration has passed (a loop: until Stop); false while paused.
  bool IsPlaying() const;
  bool IsPaused() const { return m_playback.IsPaused(); }
  /// Seconds into the clip.
  float Time() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  double Now() const;
  Playback m_playback{volume};
  AudioSystem* m_system = nullptr;
};

}  // namespace eng
