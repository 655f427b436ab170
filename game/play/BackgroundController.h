#pragma once
// The background groups behind the level; two layers of the shown group scroll their textures
// as the camera moves (parallax). The groups move with the camera (they are its children).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class ScrollingQuad;
}

namespace lumbro {

/// The scrolling layers of one background group, in child order.
struct LayerInfor {
  std::vector<eng::ScrollingQuad*> MeshLayers;
};

class BackgroundController final : public eng::Component {
 public:
  static BackgroundController* Instance;

  std::vector<eng::GameObject*> Groups;  ///< scene: index = background number
  eng::Transform* CamTransform = nullptr;
  eng::Vec2 OldPosition;
  float Delta = 0;
  eng::Vec2 MoveSpeed;  ///< x set every frame; y keeps its scene value
  std::vector<LayerInfor> Layers;
  int layerIndex = 0;

  void UpdateBackground(int indexBg);
  void UpdatePosition();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

/// Scrolls a quad's texture at a constant speed (texture units per second).
class AutoScrollMaterial final : public eng::Component {
 public:
  AutoScrollMaterial() : Component(eng::kHookUpdate) {}
  eng::ScrollingQuad* Render = nullptr;
  eng::Vec2 Speed;
  void Update() override;
};

}  // namespace lumbro
