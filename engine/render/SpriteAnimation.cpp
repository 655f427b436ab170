#include "engine/render/SpriteAnimation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

// The frame deltas resting animations have missed, one entry per run of equal deltas (a steady
// frame rate keeps it to one), and the animations resting now.
class AnimationClock final : public SceneSystem {
 public:
  static AnimationClock& In(Scene& scene) {
    if (auto* clock = scene.GetSystem<AnimationClock>()) return *clock;
    return scene.AddSystem<AnimationClock>();
  }
  struct Run {
    uint64_t first;  // frame number of its first delta
    uint64_t count;
    float dt;
  };

  void BeforeUpdate(float dt) override {
    ++ticks;
    if (!runs.empty() && runs.back().dt == dt && runs.back().first + runs.back().count == ticks)
      ++runs.back().count;
    else
      runs.push_back({ticks, 1, dt});
  }

  void LateFrame() override {
    if (parked.empty()) {
      runs.clear();
      cursor = 0;
      return;
    }
    if (runs.size() <= kSoftRuns) return;
    // A changing frame rate grows the log by a run a frame: bring a slice of the resting
    // animations up to date each frame, and once all have been, drop what none needs.
    const size_t slice = parked.size() / kSoftRuns + 1;
    for (size_t i = 0; i < slice && cursor < parked.size(); ++i) parked[cursor++]->Settle();
    if (cursor < parked.size()) return;
    cursor = 0;
    uint64_t oldest = ticks;
    for (const SpriteAnimation* a : parked) oldest = std::min(oldest, a->m_ticks);
    const auto keep = std::find_if(runs.begin(), runs.end(),
                                   [oldest](const Run& r) { return r.first + r.count - 1 > oldest; });
    runs.erase(runs.begin(), keep);
  }

  void Add(SpriteAnimation& a) {
    a.m_parkedIndex = static_cast<int>(parked.size());
    parked.push_back(&a);
  }
  void Remove(SpriteAnimation& a) {
    const auto i = static_cast<size_t>(a.m_parkedIndex);
    parked[i] = parked.back();
    parked[i]->m_parkedIndex = a.m_parkedIndex;
    parked.pop_back();
    a.m_parkedIndex = -1;
    if (cursor > parked.size()) cursor = parked.size();
  }

  static constexpr size_t kSoftRuns = 128;
  uint64_t ticks = 0;  // Update passes begun since the clock was made
  std::vector<Run> runs;
  std::vector<SpriteAnimation*> parked;
  size_t cursor = 0;
};

namespace {
// One frame of a looping clip's clock: the same arithmetic for a frame's update and a replay.
inline float LoopClock(float time, float step, float duration) {
  time += step;
  // Keep the clock inside one round so a long-running loop keeps its precision. Within one
  // round past the end the subtraction is exact (the same value fmod gives) and much cheaper.
  if (time >= duration && time < 2 * duration)
    time -= duration;
  else if (time >= duration || time < 0)
    time = std::fmod(time, duration);
  if (time < 0) time += duration;
  return time;
}
}  // namespace

SpriteRenderer* SpriteAnimation::Renderer() {
  if (!m_renderer) m_renderer = gameObject().GetComponent<SpriteRenderer>();
  return m_renderer;
}

const SpriteRenderer* SpriteAnimation::Renderer() const {
  return m_renderer ? m_renderer : gameObject().GetComponent<SpriteRenderer>();
}

void SpriteAnimation::Awake() {
  AnimationClock::In(scene());  // counting from before the first update
  SpriteRenderer* r = Renderer();
  if (!r) {
    Log::Warning("sprite animation on " + gameObject().Name() + ": no SpriteRenderer on the object");
    return;
  }
  r->m_animation = this;
  if (m_pending & kPendingFlip) r->flipX = m_flipX;
  if (m_pending & kPendingColor) r->color = m_color;
  if (m_pending & kPendingOrder) r->sortingOrder = m_order;
  m_pending = 0;
  ShowFrame();
}

void SpriteAnimation::Play(const std::string& name) {
  if (name == m_current) {
    if (m_parked) Settle();
    // Same clip: it runs on; a loop flag turned on again lets a finished clip go round.
    m_loop = loop && (!m_clip || m_clip->loop);
    if (m_loop) m_complete = false;
    if (m_parked && !Restable()) Wake();
    return;
  }
  Begin(name);
}

void SpriteAnimation::Restart(const std::string& name) { Begin(name); }

void SpriteAnimation::SetTimeScale(float scale) {
  if (m_parked && scale != m_timeScale) Settle();  // the frames missed ran at the old speed
  m_timeScale = scale;
}

int SpriteAnimation::FrameIndex() {
  if (m_parked) Settle();
  return m_frame;
}

void SpriteAnimation::Begin(const std::string& name) {
  if (m_parked) Settle();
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
  if (m_parked && !Restable()) Wake();
}

void SpriteAnimation::Update() {
  if (!m_clip || m_complete) {
    Park();
    return;
  }
  const auto count = static_cast<int>(m_clip->frames.size());
  if (m_clip->fps <= 0 || count == 0) return;
  const float duration = static_cast<float>(count) / m_clip->fps;
  if (m_loop) {
    m_time = LoopClock(m_time, scene().time().deltaTime * m_timeScale, duration);
  } else {
    m_time += scene().time().deltaTime * m_timeScale;
    if (m_time < 0) m_time = 0;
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
  if (shown != m_frame) {
    m_frame = shown;
    ShowFrame();
  }
  if (m_loop) Park();
}

bool SpriteAnimation::Restable() const {
  // A clip that could still finish has an end-of-clip event to fire on time: it keeps running.
  return !m_clip || m_complete || m_loop || m_clip->fps <= 0;
}

void SpriteAnimation::Park() {
  SpriteRenderer* r = m_renderer;
  if (m_parked || !r || !r->m_system || !r->m_system->Asleep(*r)) return;
  AnimationClock& clock = AnimationClock::In(scene());
  m_ticks = clock.ticks;  // called from its own update: this frame is done
  m_parked = true;
  clock.Add(*this);
  SetUpdatesPaused(true);
}

void SpriteAnimation::Settle() {
  AnimationClock& clock = AnimationClock::In(scene());
  const uint64_t due = clock.ticks - (UpdatePassedHere() ? 0 : 1);
  if (due <= m_ticks) return;
  const uint64_t from = m_ticks + 1;
  m_ticks = due;
  if (!m_clip || m_complete || !m_loop || m_clip->fps <= 0) return;  // its updates change nothing
  const auto count = static_cast<int>(m_clip->frames.size());
  const float fps = m_clip->fps;
  const float duration = static_cast<float>(count) / fps;
  const float scale = m_timeScale;
  float time = m_time;
  auto run = std::partition_point(clock.runs.begin(), clock.runs.end(),
                                  [from](const AnimationClock::Run& r) { return r.first + r.count <= from; });
  for (uint64_t tick = from; tick <= due && run != clock.runs.end(); ++run) {
    const uint64_t end = std::min(due, run->first + run->count - 1);
    const float step = run->dt * scale;
    for (; tick <= end; ++tick) {
      const float next = LoopClock(time, step, duration);
      if (next == time) {  // a still point (a paused game): the rest of this run changes nothing
        tick = end + 1;
        break;
      }
      time = next;
    }
  }
  m_time = time;
  const int frame = static_cast<int>(std::floor(m_time * fps));
  const int shown = frame < 0 ? 0 : (frame >= count ? count - 1 : frame);
  if (shown == m_frame) return;
  m_frame = shown;
  ShowFrame();
}

void SpriteAnimation::Wake() {
  if (!m_parked) return;
  Settle();
  AnimationClock::In(scene()).Remove(*this);
  m_parked = false;
  SetUpdatesPaused(false);
}

void SpriteAnimation::OnDisable() { Wake(); }

void SpriteAnimation::OnDestroy() {
  Wake();
  if (m_renderer && m_renderer->m_animation == this) m_renderer->m_animation = nullptr;
}

size_t SpriteAnimation::RestingCount(const Scene& scene) {
  const auto* clock = scene.GetSystem<AnimationClock>();
  return clock ? clock->parked.size() : 0;
}

void SpriteAnimation::SettleAll(Scene& scene) {
  if (auto* clock = scene.GetSystem<AnimationClock>())
    for (SpriteAnimation* a : clock->parked) a->Settle();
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
