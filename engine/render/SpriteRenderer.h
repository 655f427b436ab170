#pragma once
// One sprite at the object's position: the sprite's pivot sits on the object; world size is the
// sprite's rect / pixelsPerUnit times the object's lossy scale. A negative scale mirrors like a
// flip. Flips mirror about the pivot. Change the sprite through SetSprite so culling follows.
#include "engine/render/Renderer2D.h"
#include "engine/render/Texture.h"

namespace eng {

class SpriteRenderer final : public Renderer2D {
 public:
  const Sprite* sprite = nullptr;
  bool flipX = false;
  bool flipY = false;
  void SetSprite(const Sprite* s) {
    sprite = s;
    BoundsChanged();
  }
  void WorldBounds(Vec2& min, Vec2& max) const override;
  void Draw(Graphics& g, const RenderView& view) const override;

 private:
  struct Quad {
    Vec2 center, size;   // world
    float rotation = 0;  // degrees counter-clockwise
    bool flipX = false, flipY = false;
  };
  bool Placement(Quad& q) const;
};

}  // namespace eng
