#include "engine/render/SpriteAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

SpriteRenderer* SpriteAnimation::Renderer() {
  if (!m_renderer) m_renderer = gameObject().GetComponent<SpriteRenderer>();
  return m_renderer;
}

const SpriteRenderer* SpriteAnimation::Renderer() const {
  return m_renderer ? m_renderer : gameObject().GetComponent<SpriteRenderer>();
}

void SpriteAnimation::Awake() {
  SpriteRenderer* r = Renderer();
  if (!r) {
    Log::Warning("sprite animation on " + gameObject().Name() + ": no SpriteRenderer on the object");
    return;
  }
  if (m_pending & kPendingFlip) r->flipX = m_flipX;
  if (m_pending & kPendingColor) r->color = m_color;
  if (m_pending & kPendingOrder) r->sortingOrder = m_order;
  m_pending = 0;
  ShowFrame();
}

void SpriteAnimation::Play(const std::string& name) {
  if (name == m_current) {
    // Same clip: it runs on; a loop flag turned on again lets a finished clip go round.
    m_loop = loop && (!m_clip || m_clip->loop);
    if (m_loop) m_complete = false;
    return;
  }
  Begin(name);
}

void SpriteAnimation::Restart(const std::string& name) { Begin(name); }

void SpriteAnimation::Begin(const std::string& name) {
  m_current = name;
  m_time = 0;
  m_frame = 0;
  m_complete = false;
  m_clip = nullptr;
  if (set) {
    auto it = set->clips.find(name);
    if (it != set->clips.end() && !it->second.frames.empty()) m_clip = &it->second;
  }
  if (!m_clip) {
    if (!set) return;  // no clips loaded at all (a run without art): nothing to show, nothing to say
    Log::Warning("sprite animation on " + gameObject().Name() + ": no clip named \"" + name + "\"");
    return;
  }
  m_loop = loop && m_clip->loop;
  ShowFrame();
}

void SpriteAnimation::Update() {
  if (!m_clip || m_complete) return;
  const auto count = static_cast<int>(m_clip->frames.size());
  if (m_clip->fps <= 0 || count == 0) return;
  const float duration = static_cast<float>(count) / m_clip->fps;
  m_time += scene().time().deltaTime * timeScale;
  if (m_loop) {
    // Keep the clock inside one round so a long-running loop keeps its precision. Within one
    // round past the end the subtraction is exact (the same value fmod gives) and much cheaper.
    if (m_time >= duration && m_time < 2 * duration)
      m_time -= duration;
    else if (m_time >= duration || m_time < 0)
      m_time = std::fmod(m_time, duration);
    if (m_time < 0) m_time += duration;
  } else if (m_time < 0) {
    m_time = 0;
  }
  const int frame = static_cast<int>(std::floor(m_time * m_clip->fps));
  if (!m_loop && frame >= count) {
    m_frame = count - 1;
    m_complete = true;
    ShowFrame();
    if (onComplete) {
      const std::string finished = m_current;  // the callback may name another clip
      onComplete(finished);
    }
    return;
  }
  const int shown = frame < 0 ? 0 : (frame >= count ? count - 1 : frame);
  if (shown == m_frame) return;
  m_frame = shown;
  ShowFrame();
}

void SpriteAnimation::ShowFrame() {
  if (!m_clip || !set || !set->sheet) return;
  SpriteRenderer* r = Renderer();
  if (!r) return;
  const int index = m_clip->frames[static_cast<size_t>(m_frame)];
  if (index < 0 || index >= set->sheet->Count()) return;  // the loader rejects these; a hand-made set may not
  const Sprite* sprite = &set->sheet->sprites[static_cast<size_t>(index)];
  if (r->sprite != sprite) r->SetSprite(sprite);
}

void SpriteAnimation::SetFlipX(bool flip) {
  if (SpriteRenderer* r = Renderer()) {
    r->flipX = flip;
    return;
  }
  m_flipX = flip;
  m_pending |= kPendingFlip;
}

bool SpriteAnimation::FlipX() const {
  const SpriteRenderer* r = Renderer();
  return r ? r->flipX : m_flipX;
}

void SpriteAnimation::SetColor(Color c) {
  if (SpriteRenderer* r = Renderer()) {
    r->color = c;
    return;
  }
  m_color = c;
  m_pending |= kPendingColor;
}

Color SpriteAnimation::GetColor() const {
  const SpriteRenderer* r = Renderer();
  return r ? r->color : m_color;
}

void SpriteAnimation::SetSortingOrder(int order) {
  if (SpriteRenderer* r = Renderer()) {
    r->sortingOrder = order;
    return;
  }
  m_order = order;
  m_pending |= kPendingOrder;
}

int SpriteAnimation::SortingOrder() const {
  const SpriteRenderer* r = Renderer();
  return r ? r->sortingOrder : m_order;
}

}  // namespace eng
