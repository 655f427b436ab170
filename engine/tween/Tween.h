#pragma once
// Tweens: a value moved from where it is to a target over a duration along an ease.
//
//   Tween::Kill(text);
//   Tween::Scale(text, {1.3f, 1.3f, 1.3f}, 0.2f).SetLoops(2, LoopType::Yoyo);   // a pulse, back to 1
//   Tween::Alpha([&] { return group.alpha; }, [&](float a) { group.alpha = a; }, 0.f, 0.5f)
//       .SetTarget(&group).SetLink(group.gameObject());
//
// The tweens live in the current scene (Scene::Current) and run in its TweenRunner; see
// TweenRunner.h for time, lifetime and memory. Without a current scene a tween logs an error
// and returns an inert handle. The default ease is OutQuad.
#include <functional>

#include <string_view>
#include "engine/core/InplaceFunction.h"

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRunner.h"

namespace eng {

class Transform;

class Tween final {
 public:
  Tween() = delete;

  /// World position.
  static TweenHandle Move(Transform& transform, Vec3 to, float duration);
  static TweenHandle MoveX(Transform& transform, float to, float duration);
  static TweenHandle MoveY(Transform& transform, float to, float duration);
  static TweenHandle MoveZ(Transform& transform, float to, float duration);
  /// Position relative to the parent.
  static TweenHandle MoveLocal(Transform& transform, Vec3 to, float duration);
  static TweenHandle MoveLocalX(Transform& transform, float to, float duration);
  static TweenHandle MoveLocalY(Transform& transform, float to, float duration);
  /// Local scale.
  static TweenHandle Scale(Transform& transform, Vec3 to, float duration);
  /// World rotation in degrees about z; 0 to 360 turns once (no shortest path).
  static TweenHandle Rotate(Transform& transform, float degrees, float duration);
  /// Anything with a colour or an alpha (renderers, UI), through a getter and a setter.
  static TweenHandle Color(eng::InplaceFunction<eng::Color()> get, eng::InplaceFunction<void(eng::Color)> set,
                           eng::Color to, float duration);
  static TweenHandle Alpha(eng::InplaceFunction<float()> get, eng::InplaceFunction<void(float)> set, float to,
                           float duration);
  /// Any other number (UI anchored positions, volumes): from a given start.
  static TweenHandle Float(float from, float to, float duration, eng::InplaceFunction<void(float)> set);

  /// Kills every tween of this transform. Returns how many.
  static int Kill(Transform& transform, bool complete = false);
  static void Kill(const TweenHandle& handle, bool complete = false);
  /// Kills every tween with this target (a Transform*, or what SetTarget gave). Returns how many.
  static int KillTarget(const void* target, bool complete = false);
  static int KillById(std::string_view id, bool complete = false);
  static bool IsTweening(const void* target);
  static bool IsTweening(const Transform& transform);

 private:
  static TweenRunner* Runner(const char* what);
  static TweenRunner* ExistingRunner();
  static TweenHandle Start(Transform& transform, TweenProperty property, Vec3 to, float duration, const char* what);
};

}  // namespace eng
