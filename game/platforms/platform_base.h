#pragma once
// A platform that swings between two ends of a straight path, Point1 (left or bottom) and
// Point2 (right or top), in the local coordinates of the level. The builder calls Init or
// InitBig once per placement; the kinds override them and the frame step. Here both only put
// the platform at the given position, and the frame step does nothing.
#include "engine/core/Math.h"
#include "game/platforms/platformbase.h"

namespace eng {
class Transform;
}

namespace lumbro {

class platform_base : public platformbase {
 public:
  eng::Transform* PlatformTransform = nullptr;  ///< what moves; the template's own node if unset
  eng::Vec2 Point1;
  eng::Vec2 Point2;
  bool IsMovingLeft = false;  ///< heading for Point1 (left or down)
  float Radius = 3;           ///< length of the path (one side of it for InitBig), units
  int MoveSpeed = 2;          ///< units per second

  void Awake() override;
  /// position: the map position in the level's local coordinates.
  virtual void Init(eng::Vec3 position);
  virtual void InitBig(eng::Vec3 position);
  void Update() override {}

 protected:
  /// One frame along the path on one axis (0 x, 1 y): towards the end it heads for, by at most
  /// frame time x MoveSpeed, landing exactly on it and turning in the frame it gets there.
  void StepAlong(int axis);
};

}  // namespace lumbro
