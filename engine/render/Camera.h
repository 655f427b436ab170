#pragma once
// Orthographic camera: looks along +z; shows orthographicSize units above and below its centre.
// Pixels per world unit are targetHeight / (2 × orthographicSize); the visible width follows the
// target's own width, so a resized window shows more or less of the world, never stretched.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

/// The camera's view of one target, as the renderers need it: world rectangle and scale.
struct RenderView {
  Vec2 center;  // world point at the target's centre
  float pixelsPerUnit = 100;
  int width = 0, height = 0;  // target pixels
  Vec2 min, max;              // visible world rectangle
  /// Pixel position (origin top-left, y down) of a world point.
  Vec2 ToScreen(Vec2 world) const {
    return {(world.x - center.x) * pixelsPerUnit + static_cast<float>(width) * 0.5f,
            static_cast<float>(height) * 0.5f - (world.y - center.y) * pixelsPerUnit};
  }
};

class Camera final : public Component {
 public:
  Camera() : Component(kHookNone) {}
  /// Half the visible height in world units.
  float orthographicSize = 4.2f;
  /// Width / height of the target; set by the runner from the window or offscreen size.
  float aspect = 16.f / 9.f;
  Color backgroundColor{0.36f, 0.62f, 0.94f, 1};
  float HalfWidth() const { return aspect * orthographicSize; }
  /// The current scene's main camera (the first one enabled), or null.
  static Camera* Main();
  /// Screen pixels (origin top-left) for a target of the given size, and back.
  Vec2 WorldToScreen(Vec2 world, int targetWidth, int targetHeight) const;
  Vec2 ScreenToWorld(Vec2 screen, int targetWidth, int targetHeight) const;
  /// What this camera shows on a target of the given size.
  RenderView ViewFor(int targetWidth, int targetHeight) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
