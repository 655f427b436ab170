/*
 * Runs one Playback on the clock of the scene's AudioSystem. Awake registers it there, Play starts
 * it and reports the clip's name, and the remaining controls pass the current time along where the
 * playback needs it.
 */
#include "engine/platform/AudioPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioSystem.h"

namespace eng {

void AudioPlayer::Awake() {
  m_system = &AudioSystem::In(scene());
  m_system->Add(m_playback);
}

void AudioPlayer::OnDisable() { m_playback.Stop(); }

void AudioPlayer::OnDestroy() {
  // The system holds a plain pointer to m_playback, so it must be taken out before this component
  // is gone.
  if (m_system) m_system->Remove(m_playback);
  m_system = nullptr;
}

// Reads zero before Awake and after OnDestroy, when no system is attached.
double AudioPlayer::Now() const { return m_system ? m_system->Now() : 0; }

void AudioPlayer::Play() {
  if (!clip) {
    Log::Warning("audio player on '" + gameObject().Name() + "' has no clip to play");
    return;
  }
  if (!IsActiveAndEnabled() || !m_system) {
    Log::Warning("audio player on '" + gameObject().Name() + "' is inactive and cannot play '" + clip->Name() + "'");
    return;
  }
  m_playback.Play(*clip, loop, Now());
  m_system->NoteStarted(clip->Name());
}

void AudioPlayer::Pause() { m_playback.Pause(Now()); }
void AudioPlayer::UnPause() { m_playback.UnPause(Now()); }
void AudioPlayer::Stop() { m_playback.Stop(); }
bool AudioPlayer::IsPlaying() const { return m_playback.IsPlaying(Now()); }
float AudioPlayer::Time() const { return static_cast<float>(m_playback.Elapsed(Now())); }

}  // namespace eng
