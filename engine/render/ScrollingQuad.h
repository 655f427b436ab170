#pragma once
// A quad centred on the object whose texture repeats and scrolls by its offset (parallax
// background layers). Offsets are in texture units: +1 moves the picture by one whole texture
// and looks the same as 0. Rotation is not applied.
// On SDL's software renderer the texture is scaled once to its size on screen and each frame
// copies what shows one to one (PrescaledTexture); other renderers scale it as they draw.
#include "engine/render/PrescaledTexture.h"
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
  void OnDisable() override;

 private:
  /// The software renderer's way: false when the picture cannot be kept at this size.
  bool DrawPrescaled(Graphics& g, Vec2 topLeft, Vec2 pixels, float repeatsX, float repeatsY) const;
  mutable PrescaledTexture m_prescaled;  // made on the first draw, freed when disabled
};

}  // namespace eng
