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

// Repeats of `length` pixels laid from `start` (one of them begins there), as they meet the
// pixels [lo, hi): calls visit(pixel where the repeat begins, first pixel shown, end).
template <typename Visit>
void EachRepeat(int start, int length, int lo, int hi, Visit visit) {
  if (lo >= hi) return;
  const int first = start + static_cast<int>(std::floor(static_cast<double>(lo - start) / length)) * length;
  for (int p = first; p < hi; p += length) visit(p, std::max(p, lo), std::min(p + length, hi));
}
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
  if (g.IsSoftware() && DrawPrescaled(g, topLeft, pixels, repeatsX, repeatsY)) return;
  Span xs[kMaxRepeats + 2], ys[kMaxRepeats + 2];
  const int nx = Cut(Wrap(textureOffset.x), repeatsX, texture->Width(), topLeft.x, pixels.x, false, xs);
  const int ny = Cut(Wrap(textureOffset.y), repeatsY, texture->Height(), topLeft.y, pixels.y, true, ys);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      g.DrawTexture(*texture, {xs[i].t0, ys[j].t0, xs[i].t1 - xs[i].t0, ys[j].t1 - ys[j].t0}, {xs[i].p0, ys[j].p0},
                    {xs[i].p1 - xs[i].p0, ys[j].p1 - ys[j].p0}, false, false, color);
}

bool ScrollingQuad::DrawPrescaled(Graphics& g, Vec2 topLeft, Vec2 pixels, float repeatsX, float repeatsY) const {
  const double repW = std::round(pixels.x / repeatsX), repH = std::round(pixels.y / repeatsY);
  if (!(repW >= 1 && repH >= 1) || repW * repH > static_cast<double>(PrescaledTexture::kMaxPixels)) return false;
  const int w = static_cast<int>(repW), h = static_cast<int>(repH);
  if (!m_prescaled.Prepare(*texture, w, h)) return false;
  // The quad's whole pixels on the target; +x offsets slide the picture left, +y ones down.
  const int left = static_cast<int>(std::lround(topLeft.x)), top = static_cast<int>(std::lround(topLeft.y));
  const int x0 = std::max(left, 0), x1 = std::min(static_cast<int>(std::lround(topLeft.x + pixels.x)), g.Width());
  const int y0 = std::max(top, 0), y1 = std::min(static_cast<int>(std::lround(topLeft.y + pixels.y)), g.Height());
  const int startX = left - static_cast<int>(std::lround(Wrap(textureOffset.x) * repW));
  const int startY = top + static_cast<int>(std::lround(Wrap(textureOffset.y) * repH));
  EachRepeat(startY, h, y0, y1, [&](int py, int a, int b) {
    EachRepeat(startX, w, x0, x1, [&](int px, int c, int d) {
      m_prescaled.Draw(g, {c - px, a - py, d - c, b - a}, c, a, color);
    });
  });
  return true;
}

void ScrollingQuad::OnDisable() {
  Renderer2D::OnDisable();
  m_prescaled.Release();
}

}  // namespace eng
