#pragma once
// A platform that climbs a zigzag of five points, one Height above the other, every odd one
// Width to the right, and comes back down the same way: 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, ...
// It moves in world coordinates and carries the hero the way platformbase does.
#include <vector>

#include "engine/core/Math.h"
#include "game/platforms/platformbase.h"

namespace eng {
class Transform;
}

namespace lumbro {

class platform_zigzag final : public platformbase {
 public:
  eng::Transform* PlatformTransform = nullptr;  ///< what moves; the template's own node if unset
  bool IsMovingLeft = false;                    ///< kept for the templates; the zigzag ignores it
  float Width = 3;                              ///< horizontal offset of every odd point, units
  float Height = 3;                             ///< vertical step from one point to the next, units
  int MoveSpeed = 2;                            ///< units per second
  std::vector<eng::Vec3> ListPoint;             ///< the path (world), rebuilt by Init
  int Leng = 0;                                 ///< points in ListPoint
  int MoveIndex = 0;                            ///< the point it heads for
  bool Sign = false;                            ///< true while MoveIndex counts up

  void Awake() override;
  /// World position of the map point: the path's first point lies half the platform's own
  /// picture to the left of x.
  void Init(float x, float y, float z);
  void Update() override;
};

}  // namespace lumbro
