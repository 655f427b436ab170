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
    const bool sameBounds = SameBounds(sprite, s);
    sprite = s;
    if (!sameBounds) BoundsChanged();  // an animation's frames mostly share one size: no re-indexing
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
  /// Whether the two sprites give the same world bounds on any object (or both none).
  static bool SameBounds(const Sprite* a, const Sprite* b) {
    if (a == b) return true;
    const auto drawable = [](const Sprite* s) {
      return s && s->texture && s->pixelsPerUnit > 0 && s->rect.w > 0 && s->rect.h > 0;
    };
    if (!drawable(a) || !drawable(b)) return !drawable(a) && !drawable(b);
    return a->rect.w == b->rect.w && a->rect.h == b->rect.h && a->pivot == b->pivot &&
           a->pixelsPerUnit == b->pixelsPerUnit;
  }
};

}  // namespace eng
