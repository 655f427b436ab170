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
  eng::GameObject* Keep = nullptr;  ///< scene: the castle's inner wall, over whichever group is shown

  void UpdateBackground(int indexBg);
  /// The castle levels stand inside the keep: its wall hides the group's sky but for its windows.
  void ShowKeep(bool shown);
  void UpdatePosition();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

/// Slides the keep's wall with the camera, nearly as fast as the level itself: the wall stands
/// just behind the level, in front of every layer of the group.
class KeepBackdrop final : public eng::Component {
 public:
  KeepBackdrop() : Component(eng::kHookLateUpdate) {}
  eng::ScrollingQuad* Render = nullptr;
  float TextureWidth = 1;  ///< world units one repeat of the picture covers
  static constexpr float kFollow = 0.8f;  ///< of the level's own movement
  void LateUpdate() override;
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
