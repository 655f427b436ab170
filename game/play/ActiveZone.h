#pragma once
// The activation zone: a tall trigger box that travels with the camera and reaches Reach units
// past the right edge of the view (and Behind units past the left), so monsters, guns, fire and
// saws wake before the player sees them. Things it has passed stay awake.
#include <string_view>

#include "engine/core/Component.h"

namespace eng {
class Camera;
class BoxCollider2D;
class GameObject;
class Scene;
}  // namespace eng

namespace lumbro {

class ActiveZone final : public eng::Component {
 public:
  ActiveZone() : eng::Component(eng::kHookLateUpdate) {}
  eng::Camera* ViewCamera = nullptr;
  float Reach = 3.f;
  float Behind = 1.f;
  float Height = 40.f;
  /// Past the zone's ends, top and bottom by this much, bodies at rest are kept out of the physics step.
  float ParkMargin = 4.f;

  /// Puts the zone where the camera is now (also done every frame after the camera moved).
  void Follow();
  void LateUpdate() override { Follow(); }

 private:
  eng::BoxCollider2D* m_box = nullptr;
  float m_width = -1;
};

/// A zone of the level: a trigger box with its tag and layer, on a weightless body so that it
/// reports trigger contacts with static shapes too.
eng::GameObject& BuildTriggerZone(eng::Scene& scene, const char* name, std::string_view tag, int layer);
/// Builds the activation zone: tag "Active" on the layer of its own.
ActiveZone& BuildActiveZone(eng::Scene& scene, eng::Camera& camera);

}  // namespace lumbro
