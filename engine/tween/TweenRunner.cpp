/*
 * Keeps the tweens of a scene in reusable slots and moves them one step per Frame. The Start calls
 * fill a slot through Acquire and return a handle made of its index and generation. Frame sends
 * live slots to Advance, which counts down the delay, takes the start value with Capture and
 * writes eased values until Finish sets the final one. Getters, setters and completion calls can
 * kill or create tweens in the middle of a step, so slots freed during a step are recycled after
 * it.
 */
#include "engine/tween/TweenRunner.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {
// Frame times are floats summed into doubles; a microsecond of slack keeps a tween of 0.2 s
// from needing one extra frame because twelve sixtieths came out a hair short.
constexpr double kSlack = 1e-6;

// Turns a negative, infinite or NaN duration into 0 with a warning. Advance relies on this: it
// finishes at once on 0 and divides by anything larger.
float CheckedDuration(float duration, const char* what) {
  if (std::isfinite(duration) && duration >= 0.f) return duration;
  Log::Warning(std::string("Tween ") + what + ": duration must be a number >= 0, got " + std::to_string(duration) +
               "; the tween ends at once");
  return 0.f;
}

const char* PropertyName(TweenProperty p) {
  switch (p) {
    case TweenProperty::Position: return "Move";
    case TweenProperty::PositionX: return "MoveX";
    case TweenProperty::PositionY: return "MoveY";
    case TweenProperty::PositionZ: return "MoveZ";
    case TweenProperty::LocalPosition: return "MoveLocal";
    case TweenProperty::LocalPositionX: return "MoveLocalX";
    case TweenProperty::LocalPositionY: return "MoveLocalY";
    case TweenProperty::LocalScale: return "Scale";
    case TweenProperty::Rotation: return "Rotate";
    case TweenProperty::Color: return "Color";
    case TweenProperty::Alpha: return "Alpha";
    case TweenProperty::Float: return "Float";
  }
  return "?";
}

int Dims(TweenProperty p) {
  switch (p) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition:
    case TweenProperty::LocalScale: return 3;
    case TweenProperty::Color: return 4;
    default: return 1;
  }
}
}  // namespace

TweenRunner::~TweenRunner() = default;

TweenRunner& TweenRunner::In(Scene& scene) {
  if (auto* runner = scene.GetSystem<TweenRunner>()) return *runner;
  return scene.AddSystem<TweenRunner>();
}

// ---------------------------------------------------------------- slots

uint32_t TweenRunner::Acquire(float duration, const char* what) {
  uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& s = m_slots[index];
  // The generation must survive the reset. A handle made at generation 3 stops matching once Free
  // has raised it to 4; starting again from 0 would let old handles match new tweens.
  const uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.alive = true;
  // A tween made during a step can land in a recycled slot that the loop has yet to reach, so the
  // slot count alone would not hold it back. Frame skips it by this number; steps count from 1, so
  // 0 matches none.
  s.bornPass = m_inPass ? m_pass : 0;
  s.duration = CheckedDuration(duration, what);
  ++m_alive;
  return index;
}

TweenHandle TweenRunner::HandleOf(uint32_t index) { return TweenHandle(this, index, m_slots[index].generation); }

// Gives null when the index is out of range, the slot is free, or the slot now holds a later tween
// than the one the handle was made for.
TweenRunner::Slot* TweenRunner::Resolve(uint32_t slot, uint32_t generation) {
  if (slot >= m_slots.size()) return nullptr;
  Slot& s = m_slots[slot];
  return s.alive && s.generation == generation ? &s : nullptr;
}

const TweenRunner::Slot* TweenRunner::Resolve(uint32_t slot, uint32_t generation) const {
  return const_cast<TweenRunner*>(this)->Resolve(slot, generation);
}

bool TweenRunner::Alive(uint32_t index, uint32_t generation) const { return Resolve(index, generation) != nullptr; }

// Ends a tween without calling its setter or OnComplete. The generation goes up at once, so
// handles turn inert even while the slot waits for the end of the step. A second call does
// nothing, which keeps m_alive right.
void TweenRunner::Free(uint32_t index) {
  Slot& s = m_slots[index];
  if (!s.alive) return;
  s.alive = false;
  ++s.generation;
  --m_alive;
  // A callback of this very slot may be running: keep its captures alive until the step ends.
  if (m_inPass)
    m_freedInPass.push_back(index);
  else
    Release(index);
}

// Drops the callbacks with their captures, then offers the index to Acquire. It must run once per
// freed slot: a double entry in m_free would give two tweens the same slot.
void TweenRunner::Release(uint32_t index) {
  Slot& s = m_slots[index];
  s.getColor = nullptr;
  s.setColor = nullptr;
  s.getFloat = nullptr;
  s.setFloat = nullptr;
  s.onComplete = nullptr;
  s.id.clear();
  s.transform = nullptr;
  s.target = nullptr;
  s.owner = nullptr;
  m_free.push_back(index);
}

// ---------------------------------------------------------------- creation

TweenHandle TweenRunner::Start(Transform& transform, TweenProperty property, Vec3 to, float duration) {
  const uint32_t index = Acquire(duration, PropertyName(property));
  Slot& s = m_slots[index];
  s.property = property;
  // The transform doubles as the key for KillTarget, and its object is the owner by which
  // ObjectDestroyed finds the tween.
  s.transform = &transform;
  s.target = &transform;
  s.owner = &transform.gameObject();
  s.dims = Dims(property);
  s.to[0] = to.x;
  s.to[1] = to.y;
  s.to[2] = to.z;
  return HandleOf(index);
}

TweenHandle TweenRunner::StartColor(InplaceFunction<Color()> get, InplaceFunction<void(Color)> set, Color to,
                                    float duration) {
  if (!get || !set) {
    Log::Error("Tween Color: it needs both a getter and a setter");
    return {};
  }
  const uint32_t index = Acquire(duration, "Color");
  Slot& s = m_slots[index];
  s.property = TweenProperty::Color;
  s.dims = 4;
  s.getColor = std::move(get);
  s.setColor = std::move(set);
  s.to[0] = to.r;
  s.to[1] = to.g;
  s.to[2] = to.b;
  s.to[3] = to.a;
  return HandleOf(index);
}

TweenHandle TweenRunner::StartAlpha(InplaceFunction<float()> get, InplaceFunction<void(float)> set, float to,
                                    float duration) {
  if (!get || !set) {
    Log::Error("Tween Alpha: it needs both a getter and a setter");
    return {};
  }
  const uint32_t index = Acquire(duration, "Alpha");
  Slot& s = m_slots[index];
  s.property = TweenProperty::Alpha;
  s.dims = 1;
  s.getFloat = std::move(get);
  s.setFloat = std::move(set);
  s.to[0] = to;
  return HandleOf(index);
}

TweenHandle TweenRunner::StartFloat(float from, float to, float duration, InplaceFunction<void(float)> set) {
  if (!set) {
    Log::Error("Tween Float: it needs a setter");
    return {};
  }
  const uint32_t index = Acquire(duration, "Float");
  Slot& s = m_slots[index];
  s.property = TweenProperty::Float;
  s.dims = 1;
  s.setFloat = std::move(set);
  s.from[0] = from;
  s.to[0] = to;
  return HandleOf(index);
}

// ---------------------------------------------------------------- values

void TweenRunner::Capture(Slot& s) {
  // Set before a getter runs; the callers test it, so the start value is taken once per tween.
  s.started = true;
  Transform* t = s.transform;
  switch (s.property) {
    case TweenProperty::Position: {
      const Vec3 p = t->Position();
      s.from[0] = p.x, s.from[1] = p.y, s.from[2] = p.z;
      break;
    }
    case TweenProperty::PositionX: s.from[0] = t->Position().x; break;
    case TweenProperty::PositionY: s.from[0] = t->Position().y; break;
    case TweenProperty::PositionZ: s.from[0] = t->Position().z; break;
    case TweenProperty::LocalPosition: {
      const Vec3 p = t->LocalPosition();
      s.from[0] = p.x, s.from[1] = p.y, s.from[2] = p.z;
      break;
    }
    case TweenProperty::LocalPositionX: s.from[0] = t->LocalPosition().x; break;
    case TweenProperty::LocalPositionY: s.from[0] = t->LocalPosition().y; break;
    case TweenProperty::LocalScale: {
      const Vec3 p = t->LocalScale();
      s.from[0] = p.x, s.from[1] = p.y, s.from[2] = p.z;
      break;
    }
    case TweenProperty::Rotation: s.from[0] = t->Rotation(); break;
    case TweenProperty::Color: {
      const Color c = s.getColor();
      s.from[0] = c.r, s.from[1] = c.g, s.from[2] = c.b, s.from[3] = c.a;
      break;
    }
    case TweenProperty::Alpha: s.from[0] = s.getFloat(); break;
    case TweenProperty::Float: break;  // its start was given
  }
  // From here on the end is absolute: a relative move of 3 from x = 2 gets to[0] = 5. A second run
  // would add the start again and give 7.
  if (s.relative)
    for (int i = 0; i < s.dims; ++i) s.to[i] += s.from[i];
}

void TweenRunner::Apply(Slot& s, const float* v) {
  Transform* t = s.transform;
  switch (s.property) {
    case TweenProperty::Position: t->SetPosition({v[0], v[1], v[2]}); break;
    // The other axes are read back at the moment of writing, so whatever moves y or z meanwhile
    // keeps its effect.
    case TweenProperty::PositionX: {
      Vec3 p = t->Position();
      p.x = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProperty::PositionY: {
      Vec3 p = t->Position();
      p.y = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProperty::PositionZ: {
      Vec3 p = t->Position();
      p.z = v[0];
      t->SetPosition(p);
      break;
    }
    case TweenProperty::LocalPosition: t->SetLocalPosition({v[0], v[1], v[2]}); break;
    case TweenProperty::LocalPositionX: {
      Vec3 p = t->LocalPosition();
      p.x = v[0];
      t->SetLocalPosition(p);
      break;
    }
    case TweenProperty::LocalPositionY: {
      Vec3 p = t->LocalPosition();
      p.y = v[0];
      t->SetLocalPosition(p);
      break;
    }
    case TweenProperty::LocalScale: t->SetLocalScale({v[0], v[1], v[2]}); break;
    case TweenProperty::Rotation: t->SetRotation(v[0]); break;
    case TweenProperty::Color: s.setColor(Color{v[0], v[1], v[2], v[3]}); break;
    case TweenProperty::Alpha:
    case TweenProperty::Float: s.setFloat(v[0]); break;
  }
}

void TweenRunner::ApplyEased(Slot& s, float eased) {
  float v[4];
  for (int i = 0; i < s.dims; ++i) v[i] = LerpUnclamped(s.from[i], s.to[i], eased);
  Apply(s, v);
}

// ---------------------------------------------------------------- running

void TweenRunner::Frame(float dt, float unscaledDt) {
  if (m_alive == 0) return;
  ++m_pass;
  m_inPass = true;
  const size_t count = m_slots.size();  // tweens made by callbacks wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    const Slot& s = m_slots[i];
    if (!s.alive || s.bornPass == m_pass) continue;
    Advance(static_cast<uint32_t>(i), s.unscaled ? unscaledDt : dt);
  }
  m_inPass = false;
  for (uint32_t index : m_freedInPass) Release(index);
  m_freedInPass.clear();
}

void TweenRunner::Advance(uint32_t index, float dt) {
  if (!(dt > 0.f)) return;  // paused (or a bad delta): nothing moves, not even the start
  Slot& s = m_slots[index];
  const uint32_t generation = s.generation;
  double step = dt;
  if (s.delayLeft > 0) {
    s.delayLeft -= step;
    if (s.delayLeft > kSlack) return;
    // What the frame has left after the delay goes to the tween: 0.010 s of delay and a 0.016 s
    // step leave 0.006 s of running time. A delay remainder within the slack counts as over and
    // leaves 0.
    step = s.delayLeft < 0 ? -s.delayLeft : 0.0;
    s.delayLeft = 0;
  }
  if (!s.started) {
    Capture(s);
    if (!Alive(index, generation)) return;  // a getter killed it
  }
  // Must come before the divisions by duration. A zero-length tween finishes here even when it is
  // set to loop forever.
  if (s.duration <= 0.f) {
    Finish(index);
    return;
  }
  s.elapsed += step;
  if (s.elapsed + kSlack >= s.duration) {
    // A long frame can cover several loops: 0.5 s elapsed with a duration of 0.2 s gives whole = 2
    // and leaves 0.1 s in the third.
    const double whole = std::floor((s.elapsed + kSlack) / s.duration);
    if (s.loops >= 0 && static_cast<double>(s.loopsDone) + whole >= s.loops) {
      Finish(index);
      return;
    }
    const long n = static_cast<long>(whole);
    // The slack can count a loop a hair early, which would make the remainder slightly negative,
    // so it is held at 0.
    s.elapsed = std::max(0.0, s.elapsed - static_cast<double>(n) * s.duration);
    s.loopsDone += n;
    if (s.loops < 0) s.loopsDone %= 2;  // only the direction matters when it never ends
  }
  float progress = static_cast<float>(s.elapsed / s.duration);
  // Progress is mirrored before easing, so the way back retraces the same curve: 0.3 into an odd
  // leg is evaluated at 0.7.
  if (s.loopType == LoopType::Yoyo && (s.loopsDone % 2) == 1) progress = 1.f - progress;
  ApplyEased(s, EaseValue(s.ease, progress));
}

void TweenRunner::Finish(uint32_t index) {
  Slot& s = m_slots[index];
  const uint32_t generation = s.generation;
  // A tween completed by a kill during its delay has no start value yet, and both a relative end
  // and a yoyo that returns to its start need one.
  if (!s.started) {
    Capture(s);
    if (!Alive(index, generation)) return;
  }
  // An even number of yoyo legs comes back to the start; anything else ends at the end value.
  const bool backAtStart = s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0;
  // Two yoyo legs end at from, three at to. An endless tween completed by a kill also ends at to.
  Apply(s, backAtStart ? s.from : s.to);
  if (!Alive(index, generation)) return;  // the setter killed it: it has not completed
  // Taken out first, because Free outside a step clears the slot at once, and the call may make a
  // tween that reuses it. The slot is not touched after the call.
  InplaceFunction<void()> done = std::move(s.onComplete);
  s.onComplete = nullptr;
  Free(index);
  if (done) done();
}

// ---------------------------------------------------------------- killing

int TweenRunner::KillTarget(const void* target, bool complete) {
  // Setter tweens without a target hold null, so a null key would match unrelated tweens.
  if (!target) return 0;
  int killed = 0;
  const size_t count = m_slots.size();  // not the tweens its OnComplete calls make
  for (size_t i = 0; i < count; ++i) {
    if (!m_slots[i].alive || m_slots[i].target != target) continue;
    ++killed;
    if (complete)
      Finish(static_cast<uint32_t>(i));
    else
      Free(static_cast<uint32_t>(i));
  }
  return killed;
}

int TweenRunner::KillById(std::string_view id, bool complete) {
  int killed = 0;
  const size_t count = m_slots.size();  // not the tweens its OnComplete calls make
  for (size_t i = 0; i < count; ++i) {
    if (!m_slots[i].alive || m_slots[i].id != id) continue;
    ++killed;
    if (complete)
      Finish(static_cast<uint32_t>(i));
    else
      Free(static_cast<uint32_t>(i));
  }
  return killed;
}

int TweenRunner::KillAll(bool complete) {
  int killed = 0;
  const size_t count = m_slots.size();  // not the tweens its OnComplete calls make
  for (size_t i = 0; i < count; ++i) {
    if (!m_slots[i].alive) continue;
    ++killed;
    if (complete)
      Finish(static_cast<uint32_t>(i));
    else
      Free(static_cast<uint32_t>(i));
  }
  return killed;
}

bool TweenRunner::IsTweening(const void* target) const {
  if (!target || m_alive == 0) return false;
  for (const Slot& s : m_slots)
    if (s.alive && s.target == target) return true;
  return false;
}

// Uses Free rather than Finish, so no setter writes to the dying object and OnComplete stays
// silent.
void TweenRunner::ObjectDestroyed(GameObject& object) {
  if (m_alive == 0) return;
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i].alive && m_slots[i].owner == &object) Free(static_cast<uint32_t>(i));
}

}  // namespace eng
