#pragma once
// A reference to one running tween, with chained setters:
//
//   Tween::MoveY(t, 2.f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { Land(); });
//
// Setters are meant to be chained right where the tween is made (its start value is only taken
// when it starts, after its delay, so SetRelative and SetDelay still apply then). A handle of a
// tween that has ended, was killed, or never started (no scene) is inert: setters do nothing.
// A handle is valid as long as its scene lives.
#include <cstdint>
#include <functional>

#include <string_view>
#include "engine/core/InplaceFunction.h"

#include "engine/tween/Ease.h"

namespace eng {

class GameObject;
class TweenRunner;

/// Restart: every loop runs from the start value to the end value.
/// Yoyo: loops alternate direction; one loop is one way, so 2 loops are there and back.
enum class LoopType { Restart, Yoyo };

class TweenHandle final {
 public:
  TweenHandle() = default;

  TweenHandle& SetEase(Ease ease);
  /// Seconds to wait before starting (on the tween's own clock: game or real time).
  TweenHandle& SetDelay(float seconds);
  /// loops: -1 loops forever, 0 and 1 both play once.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Called once, after the tween has set its end value for the last time.
  TweenHandle& OnComplete(eng::InplaceFunction<void()> fn);
  /// The end value becomes start + the given value (for Float: from + to).
  TweenHandle& SetRelative(bool relative = true);
  /// A name that Tween::KillById finds.
  TweenHandle& SetId(std::string_view id);
  /// true: runs on real time, through pauses (time scale 0) and slow motion.
  TweenHandle& SetUpdate(bool unscaledTime);
  /// The key Tween::KillTarget and Tween::IsTweening find. Transform tweens have their transform already.
  TweenHandle& SetTarget(const void* target);
  /// Drops the tween when this object is destroyed (transform tweens are linked to their object already).
  /// Setter tweens on a component's state want this, or their setter may outlive the component.
  TweenHandle& SetLink(GameObject& owner);

  /// The tween is still waiting or running.
  bool IsActive() const;
  /// Stops the tween; with complete, first jumps to its end value and fires OnComplete.
  void Kill(bool complete = false) const;

 private:
  friend class TweenRunner;
  TweenHandle(TweenRunner* runner, uint32_t slot, uint32_t generation)
      : m_runner(runner), m_slot(slot), m_generation(generation) {}

  TweenRunner* m_runner = nullptr;
  uint32_t m_slot = 0;
  uint32_t m_generation = 0;
};

}  // namespace eng
