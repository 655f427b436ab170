/*
 * Setters that configure a running tween through its runner, slot and generation. Each call
 * resolves the slot afresh and does nothing when the handle is inert or the tween is gone, yet
 * still returns the handle so that a chain can go on.
 */
#include "engine/tween/TweenHandle.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

namespace eng {

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // NaN needs the isfinite test, since comparing it with 0 is false. The argument is checked
  // before the handle, so an inert handle warns too.
  if (!std::isfinite(seconds) || seconds < 0.f) {
    Log::Warning("Tween SetDelay: the delay must be a number >= 0, got " + std::to_string(seconds) + "; using 0");
    seconds = 0.f;
  }
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation))
      if (!s->started) s->delayLeft = seconds;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  // -1 is kept as endless; -5 warns and plays once, while 0 becomes 1 silently.
  if (loops < -1) {
    Log::Warning("Tween SetLoops: loops must be -1 (forever) or >= 0, got " + std::to_string(loops) + "; playing once");
    loops = 1;
  }
  if (loops == 0) loops = 1;
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) {
      s->loops = loops;
      s->loopType = type;
    }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(eng::InplaceFunction<void()> fn) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation))
      if (!s->started) s->relative = relative;  // the end is made absolute when it starts
  return *this;
}

TweenHandle& TweenHandle::SetId(std::string_view id) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->id.assign(id);
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->unscaled = unscaledTime;
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->target = target;
  return *this;
}

TweenHandle& TweenHandle::SetLink(GameObject& owner) {
  if (m_runner)
    if (auto* s = m_runner->Resolve(m_slot, m_generation)) s->owner = &owner;
  return *this;
}

bool TweenHandle::IsActive() const { return m_runner && m_runner->Resolve(m_slot, m_generation) != nullptr; }

void TweenHandle::Kill(bool complete) const {
  // Finish and Free take only the slot number, so the generation must be checked first: without
  // it, an old handle would end whichever tween now occupies that slot.
  if (!m_runner || !m_runner->Resolve(m_slot, m_generation)) return;
  if (complete)
    m_runner->Finish(m_slot);
  else
    m_runner->Free(m_slot);
}

}  // namespace eng
