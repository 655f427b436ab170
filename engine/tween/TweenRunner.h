#pragma once
// Runs the tweens of one scene. It is a SceneSystem, made by the first tween of the scene
// (TweenRunner::In), and advances every tween in the scene's Frame step, after Update, the
// timed sequences and the delayed calls, before LateUpdate.
//
// Time: a tween runs on game time (halted at time scale 0) unless SetUpdate(true) puts it on
// real time. Its start value is taken on its first frame after the delay. In the frame its time
// runs out it sets its end value exactly (no overshoot from the frame's granularity), then fires
// OnComplete once and is removed. Tweens made during the tween step (in an OnComplete, say)
// start advancing in the next frame.
//
// Lifetime: tweens of a destroyed object are dropped without completing. Tweens of a
// deactivated object keep running, as in the common component engines; kill them in
// OnDisable when that is not wanted (pooled objects reset themselves in OnEnable anyway).
//
// Memory: tween slots sit in a deque that only grows and are reused, so a steady game allocates
// nothing per frame; the callbacks of a new tween are the only allocations, at creation.
#include <cstdint>
#include <deque>
#include <functional>

#include <string>
#include <string_view>
#include <vector>
#include "engine/core/InplaceFunction.h"

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace eng {

class Transform;

/// What a tween drives. Per-axis moves change one axis and leave the others to whoever else moves the object.
enum class TweenProperty : uint8_t {
  Position,
  PositionX,
  PositionY,
  PositionZ,  // world
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  LocalScale,
  Rotation,  // world degrees about z, interpolated as plain numbers (0 to 360 is a whole turn)
  Color,     // through a getter and a setter
  Alpha,     // through a getter and a setter
  Float,     // from a given start, through a setter
};

class TweenRunner final : public SceneSystem {
 public:
  TweenRunner() = default;
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  /// The runner of this scene, made on first use.
  static TweenRunner& In(Scene& scene);

  /// A transform tween towards `to` (per-axis properties use to.x).
  TweenHandle Start(Transform& transform, TweenProperty property, Vec3 to, float duration);
  TweenHandle StartColor(InplaceFunction<Color()> get, InplaceFunction<void(Color)> set, Color to, float duration);
  TweenHandle StartAlpha(InplaceFunction<float()> get, InplaceFunction<void(float)> set, float to, float duration);
  TweenHandle StartFloat(float from, float to, float duration, InplaceFunction<void(float)> set);

  /// Kills the tweens with this target (a transform, or what SetTarget gave). Returns how many.
  int KillTarget(const void* target, bool complete);
  int KillById(std::string_view id, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const void* target) const;
  /// Tweens waiting or running.
  int ActiveCount() const { return m_alive; }

  void Frame(float dt, float unscaledDt) override;
  void ObjectDestroyed(GameObject& object) override;

 private:
  friend class TweenHandle;
  struct Slot {
    TweenProperty property = TweenProperty::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool alive = false;
    bool started = false;
    bool relative = false;
    bool unscaled = false;
    uint32_t generation = 0;
    uint64_t bornPass = 0;  // tween step in which it was made (0: outside any)
    Transform* transform = nullptr;
    const void* target = nullptr;
    GameObject* owner = nullptr;
    float from[4] = {};
    float to[4] = {};
    int dims = 0;
    float duration = 0;
    double delayLeft = 0;
    double elapsed = 0;  // within the current loop
    int loops = 1;       // -1: forever
    long loopsDone = 0;
    InplaceFunction<Color()> getColor;
    InplaceFunction<void(Color)> setColor;
    InplaceFunction<float()> getFloat;
    InplaceFunction<void(float)> setFloat;
    InplaceFunction<void()> onComplete;
    std::string id;
  };

  Slot* Resolve(uint32_t slot, uint32_t generation);
  const Slot* Resolve(uint32_t slot, uint32_t generation) const;
  uint32_t Acquire(float duration, const char* what);
  TweenHandle HandleOf(uint32_t index);
  void Advance(uint32_t index, float dt);
  /// Takes the start value (and turns a relative end into an absolute one).
  void Capture(Slot& s);
  void Apply(Slot& s, const float* value);
  void ApplyEased(Slot& s, float eased);
  /// Sets the end value of the last loop, frees the slot, then fires OnComplete.
  void Finish(uint32_t index);
  void Free(uint32_t index);
  void Release(uint32_t index);
  bool Alive(uint32_t index, uint32_t generation) const;

  std::deque<Slot> m_slots;  // a deque: callbacks may add tweens while a slot's own callback runs
  std::vector<uint32_t> m_free;
  std::vector<uint32_t> m_freedInPass;  // reusable after the step, so no running callback is overwritten
  int m_alive = 0;
  uint64_t m_pass = 0;
  bool m_inPass = false;
};

}  // namespace eng
