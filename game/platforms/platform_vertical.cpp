/*
 * Sets a vertical path for StepAlong: with Radius 3 and a position at y = 2, it runs from 2 to 5.
 */
#include "game/platforms/platform_vertical.h"

#include "engine/core/Transform.h"

namespace lumbro {

void platform_vertical::Init(eng::Vec3 position) {
  IsMovingLeft = true;
  Point1 = position.xy();
  Point2 = position.xy() + eng::Vec2{0, Radius};
  PlatformTransform->SetLocalPosition(position);
}

void platform_vertical::Start() { Init(PlatformTransform->Position()); }

}  // namespace lumbro
