/*
 * Updates the registered playbacks against a single clock reading per frame, then publishes the
 * names of started clips.
 */
#include "engine/platform/AudioSystem.h"

#include <algorithm>

#include "engine/platform/Playback.h"

namespace eng {

AudioSystem& AudioSystem::In(Scene& scene) {
  if (auto* system = scene.GetSystem<AudioSystem>()) return *system;
  return scene.AddSystem<AudioSystem>(scene);
}

void AudioSystem::Add(Playback& playback) {
  // A playback listed twice would be updated twice a frame.
  if (std::find(m_playbacks.begin(), m_playbacks.end(), &playback) == m_playbacks.end())
    m_playbacks.push_back(&playback);
}

void AudioSystem::Remove(Playback& playback) { std::erase(m_playbacks, &playback); }

void AudioSystem::Frame(float, float) {
  const double now = Now();
  for (Playback* p : m_playbacks) p->Update(now);
}

void AudioSystem::LateFrame() {
  // The swap publishes the pending names; the clear then drops the previous tick's.
  m_started.swap(m_pending);
  m_pending.clear();
}

}  // namespace eng
