/*
 * Places a sprite in the world as one quad, from which both the culling bounds and the drawing are
 * derived, so the two cannot disagree. Placement does the work; when it refuses, WorldBounds gives
 * an inverted box and Draw does nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace eng {

bool SpriteRenderer::Placement(Quad& q) const {
  if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0 || sprite->rect.w <= 0 || sprite->rect.h <= 0)
    return false;
  const Transform& t = transform();
  const Vec3 scale = t.LossyScale();
  q.size = {sprite->rect.w / sprite->pixelsPerUnit * std::fabs(scale.x),
            sprite->rect.h / sprite->pixelsPerUnit * std::fabs(scale.y)};
  if (q.size.x <= 0 || q.size.y <= 0) return false;
  // A flip and a negative scale on the same axis cancel out, as both are mirrorings.
  q.flipX = flipX != (scale.x < 0);
  q.flipY = flipY != (scale.y < 0);
  // Mirroring keeps the pivot on the object: a pivot at 0.25 counts as 0.75 once flipped.
  const float px = q.flipX ? 1 - sprite->pivot.x : sprite->pivot.x;
  const float py = q.flipY ? 1 - sprite->pivot.y : sprite->pivot.y;
  Vec2 offset{(0.5f - px) * q.size.x, (0.5f - py) * q.size.y};  // rect centre from the pivot
  q.rotation = t.Rotation();
  // The sprite turns about its pivot, so the centre swings round: offset (1, 0) at 90 degrees
  // becomes (0, 1).
  if (q.rotation != 0) {
    const float r = q.rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    offset = {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
  }
  q.center = t.Position().xy() + offset;
  return true;
}

void SpriteRenderer::WorldBounds(Vec2& min, Vec2& max) const {
  Quad q;
  if (!Placement(q)) {
    min = {1, 1};
    max = {0, 0};
    return;
  }
  Vec2 half = q.size * 0.5f;
  if (q.rotation != 0) {
    const float r = q.rotation * kDegToRad, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    // Upright box around the turned quad: half extents (2, 1) at 90 degrees become (1, 2).
    half = {c * half.x + s * half.y, s * half.x + c * half.y};
  }
  min = q.center - half;
  max = q.center + half;
}

void SpriteRenderer::Draw(Graphics& g, const RenderView& view) const {
  Quad q;
  if (!Placement(q)) return;
  const Vec2 centre = view.ToScreen(q.center);
  const Vec2 size = q.size * view.pixelsPerUnit;
  // World rotation is counter-clockwise with y up; on screen that is clockwise by minus the angle.
  g.DrawTexture(*sprite->texture, sprite->rect, centre - size * 0.5f, size, q.flipX, q.flipY, color, -q.rotation);
}

}  // namespace eng
