#include "engine/render/ScrollingQuad.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace eng {
namespace {
constexpr int kMaxRepeats = 64;

// One piece of the quad along an axis: texels [t0, t1) of one repeat drawn over pixels [p0, p1).
struct Span {
  int t0, t1;
  float p0, p1;
};

// Cuts the texture-coordinate range [u0, u0 + repeats) at whole repeats. A repeat's texels are
// rounded, and the pixel edges follow the rounded texels, so the picture never stretches.
// reversed: texture rows run top-down while v runs bottom-up.
int Cut(float u0, float repeats, int texels, float pixelStart, float pixelLength, bool reversed, Span* out) {
  int n = 0;
  const float u1 = u0 + repeats;
  const float perUnit = pixelLength / repeats;  // pixels per texture repeat
  for (float tile = std::floor(u0); tile < u1 && n < kMaxRepeats + 2; tile += 1) {
    const float a = std::fmax(u0, tile), b = std::fmin(u1, tile + 1);
    int t0 = static_cast<int>(std::lround((a - tile) * static_cast<float>(texels)));
    int t1 = static_cast<int>(std::lround((b - tile) * static_cast<float>(texels)));
    if (t1 <= t0) continue;
    float p0 = pixelStart + (tile + static_cast<float>(t0) / static_cast<float>(texels) - u0) * perUnit;
    float p1 = pixelStart + (tile + static_cast<float>(t1) / static_cast<float>(texels) - u0) * perUnit;
    p0 = std::fmax(p0, pixelStart);
    p1 = std::fmin(p1, pixelStart + pixelLength);
    if (reversed) {
      // v measured from the bottom: texel rows and pixel rows both flip.
      const int r0 = texels - t1, r1 = texels - t0;
      const float q0 = pixelStart + pixelLength - (p1 - pixelStart);
      const float q1 = pixelStart + pixelLength - (p0 - pixelStart);
      out[n++] = {r0, r1, q0, q1};
    } else {
      out[n++] = {t0, t1, p0, p1};
    }
  }
  return n;
}

float Wrap(float v) { return v - std::floor(v); }
}  // namespace

void ScrollingQuad::WorldBounds(Vec2& min, Vec2& max) const {
  const Vec3 scale = transform().LossyScale();
  const Vec2 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
  if (!texture || !(half.x > 0) || !(half.y > 0)) {
    min = {1, 1};
    max = {0, 0};
    return;
  }
  const Vec2 c = transform().Position().xy();
  min = c - half;
  max = c + half;
}

void ScrollingQuad::Draw(Graphics& g, const RenderView& view) const {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return;
  Vec2 min, max;
  WorldBounds(min, max);
  if (min.x > max.x) return;
  const float repeatsX = std::fmin(std::fmax(textureScale.x, 1e-3f), static_cast<float>(kMaxRepeats));
  const float repeatsY = std::fmin(std::fmax(textureScale.y, 1e-3f), static_cast<float>(kMaxRepeats));
  const Vec2 topLeft = view.ToScreen({min.x, max.y});
  const Vec2 pixels = (max - min) * view.pixelsPerUnit;
  Span xs[kMaxRepeats + 2], ys[kMaxRepeats + 2];
  const int nx = Cut(Wrap(textureOffset.x), repeatsX, texture->Width(), topLeft.x, pixels.x, false, xs);
  const int ny = Cut(Wrap(textureOffset.y), repeatsY, texture->Height(), topLeft.y, pixels.y, true, ys);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      g.DrawTexture(*texture, {xs[i].t0, ys[j].t0, xs[i].t1 - xs[i].t0, ys[j].t1 - ys[j].t0}, {xs[i].p0, ys[j].p0},
                    {xs[i].p1 - xs[i].p0, ys[j].p1 - ys[j].p0}, false, false, color);
}

}  // namespace eng
