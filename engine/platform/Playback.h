#pragma once
// The play state of one sound source (AudioPlayer, Music), kept on the scene's real time so
// that it is right with or without an audio device: a one-shot plays until its duration has
// passed, a loop until stopped, and paused time does not count. With a device it also drives a
// mixer channel of its own.
#include "engine/platform/AudioClip.h"

namespace eng {

class Playback final {
 public:
  enum class State { Stopped, Playing, Paused };

  /// volume is the owner's field (0 to 1), followed at every Update.
  explicit Playback(const float& volume) : m_volume(volume) {}
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  /// Starts clip from its beginning (a playing or paused sound restarts). now: real seconds.
  void Play(const AudioClip& clip, bool loop, double now);
  /// Holds a playing sound where it is; nothing if it is not playing.
  void Pause(double now);
  /// Goes on from where Pause held it; nothing if it is not paused.
  void UnPause(double now);
  void Stop();
  /// Ends a one-shot whose time is up and follows the volume; the audio system calls it every frame.
  void Update(double now);

  bool IsPlaying(double now) const;
  bool IsPaused() const { return m_state == State::Paused; }
  /// Seconds into the clip (within the current turn, for a loop).
  double Elapsed(double now) const;
  const AudioClip* Clip() const { return m_clip; }

 private:
  bool HasChannel() const;
  double Raw(double now) const;

  const float& m_volume;
  State m_state = State::Stopped;
  const AudioClip* m_clip = nullptr;
  bool m_loop = false;
  double m_elapsed = 0;  // seconds played up to m_mark
  double m_mark = 0;     // real time of the last Play or UnPause
  int m_channel = -1;
  unsigned m_generation = 0;
  int m_appliedVolume = -1;  // mixer volume last set, 0 to 128
};

}  // namespace eng
