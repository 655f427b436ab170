/*
 * Static entry points that forward each request to the TweenRunner of the current scene; no tween
 * state is kept here. Calls that start a tween go through Runner, which logs when there is no
 * scene, and then return an inert handle. Calls that kill or query go through ExistingRunner,
 * which stays silent, and then answer 0 or false. The exception is Kill on a handle, which uses
 * the runner the handle carries.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// The caller passes its own name for the log, so MoveX without a scene reports "Tween::MoveX:
// there is no current scene to run it in".
TweenRunner* Tween::Runner(const char* what) {
  Scene* scene = Scene::Current();
  if (!scene) {
    Log::Error(std::string("Tween::") + what + ": there is no current scene to run it in");
    return nullptr;
  }
  return &TweenRunner::In(*scene);
}

// Having no scene or no runner is a normal answer here, not an error: nothing can be running, so
// callers may kill tweens before starting the first one.
TweenRunner* Tween::ExistingRunner() {
  Scene* scene = Scene::Current();
  return scene ? scene->GetSystem<TweenRunner>() : nullptr;
}

TweenHandle Tween::Start(Transform& transform, TweenProperty property, Vec3 to, float duration, const char* what) {
  TweenRunner* runner = Runner(what);
  return runner ? runner->Start(transform, property, to, duration) : TweenHandle{};
}

TweenHandle Tween::Move(Transform& t, Vec3 to, float d) { return Start(t, TweenProperty::Position, to, d, "Move"); }
// A single-axis target travels in the first component whatever the axis: MoveY to 5 passes {5, 0}
// with PositionY, and the property alone tells the runner which axis is meant. Rotate passes its
// degrees the same way.
TweenHandle Tween::MoveX(Transform& t, float to, float d) {
  return Start(t, TweenProperty::PositionX, {to, 0}, d, "MoveX");
}
TweenHandle Tween::MoveY(Transform& t, float to, float d) {
  return Start(t, TweenProperty::PositionY, {to, 0}, d, "MoveY");
}
TweenHandle Tween::MoveZ(Transform& t, float to, float d) {
  return Start(t, TweenProperty::PositionZ, {to, 0}, d, "MoveZ");
}
TweenHandle Tween::MoveLocal(Transform& t, Vec3 to, float d) {
  return Start(t, TweenProperty::LocalPosition, to, d, "MoveLocal");
}
TweenHandle Tween::MoveLocalX(Transform& t, float to, float d) {
  return Start(t, TweenProperty::LocalPositionX, {to, 0}, d, "MoveLocalX");
}
TweenHandle Tween::MoveLocalY(Transform& t, float to, float d) {
  return Start(t, TweenProperty::LocalPositionY, {to, 0}, d, "MoveLocalY");
}
TweenHandle Tween::Scale(Transform& t, Vec3 to, float d) { return Start(t, TweenProperty::LocalScale, to, d, "Scale"); }
TweenHandle Tween::Rotate(Transform& t, float degrees, float d) {
  return Start(t, TweenProperty::Rotation, {degrees, 0}, d, "Rotate");
}

// The callbacks are moved into the runner, so whatever they capture by reference must live as long
// as the tween may call them. Without a runner they are dropped uncalled.
TweenHandle Tween::Color(eng::InplaceFunction<eng::Color()> get, eng::InplaceFunction<void(eng::Color)> set,
                         eng::Color to, float duration) {
  TweenRunner* runner = Runner("Color");
  return runner ? runner->StartColor(std::move(get), std::move(set), to, duration) : TweenHandle{};
}

TweenHandle Tween::Alpha(eng::InplaceFunction<float()> get, eng::InplaceFunction<void(float)> set, float to,
                         float duration) {
  TweenRunner* runner = Runner("Alpha");
  return runner ? runner->StartAlpha(std::move(get), std::move(set), to, duration) : TweenHandle{};
}

TweenHandle Tween::Float(float from, float to, float duration, eng::InplaceFunction<void(float)> set) {
  TweenRunner* runner = Runner("Float");
  return runner ? runner->StartFloat(from, to, duration, std::move(set)) : TweenHandle{};
}

// The transform's address serves as the target key, the same one IsTweening looks up.
int Tween::Kill(Transform& transform, bool complete) { return KillTarget(&transform, complete); }

void Tween::Kill(const TweenHandle& handle, bool complete) { handle.Kill(complete); }

int Tween::KillTarget(const void* target, bool complete) {
  TweenRunner* runner = ExistingRunner();
  return runner ? runner->KillTarget(target, complete) : 0;
}

int Tween::KillById(std::string_view id, bool complete) {
  TweenRunner* runner = ExistingRunner();
  return runner ? runner->KillById(id, complete) : 0;
}

bool Tween::IsTweening(const void* target) {
  const TweenRunner* runner = ExistingRunner();
  return runner && runner->IsTweening(target);
}

bool Tween::IsTweening(const Transform& transform) { return IsTweening(static_cast<const void*>(&transform)); }

}  // namespace eng
