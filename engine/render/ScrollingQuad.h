#pragma once
// A quad centred on the object whose texture repeats and scrolls by its offset (parallax
// background layers). Offsets are in texture units: +1 moves the picture by one whole texture
// and looks the same as 0. Rotation is not applied.
#include "engine/render/Renderer2D.h"

namespace eng {

class Texture;

class ScrollingQuad final : public Renderer2D {
 public:
  const Texture* texture = nullptr;
  Vec2 size{10, 5};         // world units (times the object's scale)
  Vec2 textureOffset;       // in texture widths/heights; wraps. +x slides the picture left
  Vec2 textureScale{1, 1};  // repeats across the quad (at most 64 each way)
  void WorldBounds(Vec2& min, Vec2& max) const override;
  void Draw(Graphics& g, const RenderView& view) const override;
};

}  // namespace eng
