#pragma once
// Base of what draws in world space. Drawing order: sorting layer, then sorting order, then depth
// (larger world z is further away and drawn first), then the order renderers were enabled in.
// Every enabled renderer sits in its scene's RenderSystem, which draws only those whose bounds
// meet the camera's view.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Graphics;
class RenderSystem;
class SpriteAnimation;
struct RenderView;

class Renderer2D : public Component {
 public:
  Renderer2D() : Component(kHookNone) {}
  int sortingLayer = 0;
  int sortingOrder = 0;
  Color color = Color::White();
  /// World bounds used for culling (min, max). Nothing to draw: min > max.
  virtual void WorldBounds(Vec2& min, Vec2& max) const = 0;
  /// Draws through the view; the render system calls it in drawing order for visible renderers.
  virtual void Draw(Graphics& g, const RenderView& view) const = 0;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformChanged() override;

 protected:
  /// For renderers that also update every frame (particles).
  explicit Renderer2D(uint8_t hooks) : Component(hooks) {}
  /// Tells the render system the bounds moved for a reason other than the transform.
  void BoundsChanged();

 private:
  friend class RenderSystem;
  friend class SpriteAnimation;
  SpriteAnimation* m_animation = nullptr;  // the clips playing on it, which rest while it sleeps
  RenderSystem* m_system = nullptr;     // set while enabled
  int m_bucketLo = 0, m_bucketHi = -1;  // columns it sits in; lo > hi: none
  int m_dirtyIndex = -1;                // place in the system's list of renderers to re-place
  bool m_wide = false;                  // too wide for columns: tested every frame
  uint64_t m_serial = 0;                // registration order, the last sorting key
  uint32_t m_stamp = 0;                 // frame it was last collected in (renderers in several columns)
};

}  // namespace eng
