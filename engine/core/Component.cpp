/*
 * Forwards a component's requests to its object and scene, and keeps its own flags in step with
 * them. Setters return early when nothing changes, so hooks and list changes follow real changes
 * only. Whatever goes through scene() or transform() needs m_object to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace eng {

Transform& Component::transform() const { return m_object->transform(); }
Scene& Component::scene() const { return m_object->scene(); }

bool Component::IsActiveAndEnabled() const { return m_enabled && m_object && m_object->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Without an active object only the flag changes, and no hook runs from here.
  if (!m_object || !m_object->ActiveInHierarchy()) return;
  if (enabled) {
    m_object->ActivateComponent(*this);
  } else if (m_enabledCalled) {
    // Cleared before the hook, so a call made inside OnDisable cannot run it twice for one
    // OnEnable.
    m_enabledCalled = false;
    scene().Unregister(*this);
    OnDisable();
  }
}

void Component::SetUpdatesPaused(bool paused) {
  if (paused == m_updatesPaused) return;
  m_updatesPaused = paused;
  if (!m_object) return;
  if (paused)
    scene().TakeOffLists(*this);
  else
    scene().QueueResume(*this);
}

// Strictly greater: with serial 5, position 5 is not yet past and 6 is.
bool Component::UpdatePassedHere() const { return !m_object || scene().m_updateAt > m_listSerial; }

void Component::WatchTransform() {
  // Counts this component once among the object's watchers.
  if (m_watching) return;
  m_watching = true;
  ++m_object->m_watchers;
}

CoroutineId Component::StartCoroutine(Co routine, std::string_view name) {
  return scene().StartCoroutine(*this, std::move(routine), name);
}
void Component::StopCoroutine(CoroutineId id) { scene().StopCoroutine(*this, id); }
void Component::StopCoroutine(std::string_view name) { scene().StopCoroutine(*this, name); }
void Component::StopAllCoroutines() { scene().StopAllCoroutines(*this); }
bool Component::IsCoroutineRunning(CoroutineId id) const { return scene().IsCoroutineRunning(*this, id); }

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
  scene().Invoke(*this, name, delay, -1.f, std::move(fn));
}
void Component::InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn) {
  // A negative rate becomes 0, because -1 is what Invoke passes for a single call.
  scene().Invoke(*this, name, delay, rate < 0 ? 0 : rate, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) { scene().CancelInvoke(*this, name, false); }
void Component::CancelInvoke() { scene().CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return scene().IsInvoking(*this, name); }

}  // namespace eng
