/*
 * Sets the ends of a horizontal path: with Radius 3 and a position at x = 10, Init gives 10 to 13
 * and InitBig gives 7 to 13.
 */
#include "game/platforms/platform_horizontal.h"

#include "engine/core/Transform.h"

namespace lumbro {

void platform_horizontal::Init(eng::Vec3 position) {
  IsMovingLeft = true;
  Point1 = position.xy();
  Point2 = position.xy() + eng::Vec2{Radius, 0};
  PlatformTransform->SetLocalPosition(position);
}

void platform_horizontal::InitBig(eng::Vec3 position) {
  IsMovingLeft = true;
  Point1 = position.xy() - eng::Vec2{Radius, 0};
  Point2 = position.xy() + eng::Vec2{Radius, 0};
  PlatformTransform->SetLocalPosition(position);
}

}  // namespace lumbro
