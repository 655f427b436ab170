/*
 * Computes the position in a clip from the caller's clock and treats the mixer channel as an
 * optional follower. State, m_elapsed and m_mark are enough to answer every question about time,
 * so the mixer is never asked. A channel is taken at the first Play that can use one, kept for
 * later sounds, and given back by the destructor.
 */
#include "engine/platform/Playback.h"

#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/platform/AudioDevice.h"

namespace eng {

Playback::~Playback() {
  if (m_channel >= 0) AudioDevice::ReleaseChannel(m_channel, m_generation);
}

// A channel number counts only for the device generation it was acquired in; after a change of
// generation Play acquires another.
bool Playback::HasChannel() const {
  return m_channel >= 0 && m_generation == AudioDevice::Generation() && AudioDevice::IsOpen();
}

void Playback::Play(const AudioClip& clip, bool loop, double now) {
  m_clip = &clip;
  m_loop = loop;
  m_state = State::Playing;
  m_elapsed = 0;
  m_mark = now;
  if (!clip.Chunk() || !AudioDevice::IsOpen()) return;
  if (!HasChannel()) {
    m_channel = AudioDevice::AcquireChannel();
    m_generation = AudioDevice::Generation();
    // No mixer volume equals -1, so the next Update is sure to set the new channel's volume.
    m_appliedVolume = -1;
    if (m_channel < 0) return;
  }
  // Sets the volume before the sound starts, so that its first samples are already at the right
  // level.
  Update(now);
  Mix_PlayChannel(m_channel, clip.Chunk(), loop ? -1 : 0);
}

void Playback::Pause(double now) {
  if (!IsPlaying(now)) {
    Update(now);
    return;
  }
  m_elapsed = Raw(now);
  m_state = State::Paused;
  if (HasChannel()) Mix_Pause(m_channel);
}

void Playback::UnPause(double now) {
  if (m_state != State::Paused) return;
  m_state = State::Playing;
  m_mark = now;
  if (HasChannel()) Mix_Resume(m_channel);
}

void Playback::Stop() {
  m_state = State::Stopped;
  m_elapsed = 0;
  if (HasChannel()) Mix_HaltChannel(m_channel);
}

void Playback::Update(double now) {
  if (m_state == State::Playing && !IsPlaying(now)) {
    m_state = State::Stopped;
    m_elapsed = 0;
  }
  if (!HasChannel()) return;
  const int volume = static_cast<int>(std::lround(Clamp01(m_volume) * MIX_MAX_VOLUME));
  if (volume == m_appliedVolume) return;
  m_appliedVolume = volume;
  Mix_Volume(m_channel, volume);
}

// Play at 10 and Pause at 13 store 3 seconds; UnPause at 20 moves the mark, so at 21 the result is
// 3 + 1 = 4.
double Playback::Raw(double now) const { return m_state == State::Playing ? m_elapsed + (now - m_mark) : m_elapsed; }

bool Playback::IsPlaying(double now) const {
  if (m_state != State::Playing || !m_clip) return false;
  return m_loop || Raw(now) < m_clip->Duration();
}

double Playback::Elapsed(double now) const {
  if (!IsPlaying(now) && !IsPaused()) return 0;
  const double t = Raw(now);
  // A loop without a length has no turn to wrap into, and fmod by 0 would give NaN.
  if (!m_loop || m_clip->Duration() <= 0) return t;
  return std::fmod(t, static_cast<double>(m_clip->Duration()));
}

}  // namespace eng
