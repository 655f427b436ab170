/*
 * Moves a platform to and fro between Point1 and Point2, with IsMovingLeft choosing the end. Awake
 * must run before the other methods, because they use PlatformTransform without a null check.
 */
#include "game/platforms/platform_base.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/platforms/PathStep.h"

namespace lumbro {

void platform_base::Awake() {
  if (!PlatformTransform) PlatformTransform = &transform();
}

void platform_base::Init(eng::Vec3 position) { PlatformTransform->SetLocalPosition(position); }

void platform_base::InitBig(eng::Vec3 position) { PlatformTransform->SetLocalPosition(position); }

void platform_base::StepAlong(int axis) {
  const float step = scene().time().deltaTime * static_cast<float>(MoveSpeed);
  const eng::Vec2 end = IsMovingLeft ? Point1 : Point2;
  const eng::Vec3 p = MoveTowards(PlatformTransform->LocalPosition(), {end.x, end.y, 0}, step);
  PlatformTransform->SetLocalPosition(p);
  // MoveTowards returns the end itself on arrival, so the comparison holds exactly: heading for 3
  // from 2.99 with a step of 0.03 gives 3, and the direction flips in that frame.
  const float at = axis == 0 ? p.x : p.y;
  if (IsMovingLeft && at <= (axis == 0 ? Point1.x : Point1.y))
    IsMovingLeft = false;
  else if (!IsMovingLeft && at >= (axis == 0 ? Point2.x : Point2.y))
    IsMovingLeft = true;
}

}  // namespace lumbro
