/*
 * Ties one Playback to the scene's AudioSystem for the life of the component: Awake registers it,
 * OnDestroy takes it out, and the calls in between run on the system's clock. Disabling pauses a
 * clip that is playing and sets m_heldByDisable, so enabling resumes only what disabling paused.
 */
#include "engine/platform/Music.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioSystem.h"

namespace eng {

void Music::Awake() {
  m_system = &AudioSystem::In(scene());
  m_system->Add(m_playback);
}

void Music::Start() {
  if (playOnStart) Play();
}

void Music::OnEnable() {
  if (!m_heldByDisable) return;
  m_heldByDisable = false;
  m_playback.UnPause(Now());
}

void Music::OnDisable() {
  if (!m_playback.IsPlaying(Now())) return;
  m_playback.Pause(Now());
  m_heldByDisable = true;
}

void Music::OnDestroy() {
  if (m_system) m_system->Remove(m_playback);
  m_system = nullptr;
}

// Before Awake and after OnDestroy there is no system, and the clock reads 0.
double Music::Now() const { return m_system ? m_system->Now() : 0; }

void Music::Play() {
  if (!clip) {
    Log::Warning("music on '" + gameObject().Name() + "' has no clip to play");
    return;
  }
  if (!IsActiveAndEnabled() || !m_system) {
    Log::Warning("music on '" + gameObject().Name() + "' is inactive and cannot play '" + clip->Name() + "'");
    return;
  }
  m_heldByDisable = false;
  m_playback.Play(*clip, true, Now());
  m_system->NoteStarted(clip->Name());
}

void Music::Pause() {
  // Clearing the flag makes a pause asked for by a caller outlast the next OnEnable.
  m_heldByDisable = false;
  m_playback.Pause(Now());
}

void Music::UnPause() { m_playback.UnPause(Now()); }

void Music::Stop() {
  m_heldByDisable = false;
  m_playback.Stop();
}

bool Music::IsPlaying() const { return m_playback.IsPlaying(Now()); }
float Music::Time() const { return static_cast<float>(m_playback.Elapsed(Now())); }

}  // namespace eng
