#pragma once
// Background music: one clip looping from Start (unless playOnStart is off). It pauses while its
// object is inactive and goes on from the same place when the object comes back.
#include "engine/core/Component.h"
#include "engine/platform/Playback.h"

namespace eng {

class AudioClip;
class AudioSystem;

class Music final : public Component {
 public:
  Music() : Component(kHookNone) {}

  const AudioClip* clip = nullptr;  ///< not owned; must outlive the music
  float volume = 1;                 ///< 0 to 1; changes are heard from the next frame
  bool playOnStart = true;          ///< start by itself at the component's Start

  /// Starts the clip from its beginning, looping.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  /// Seconds into the current turn of the loop.
  float Time() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  double Now() const;
  Playback m_playback{volume};
  AudioSystem* m_system = nullptr;
  bool m_heldByDisable = false;  // paused because the object went inactive
};

}  // namespace eng
