/*
 * Holds a picture's pixels on the CPU as RGBA32 and uploads them when a renderer first asks. A
 * texture serves one renderer at a time: m_owner names it, and both the full copy and the scaled
 * copies belong to it. ForRenderer switches owner by releasing everything made for the previous
 * one, and ScaledFor goes through it before touching its cache. ForgetRenderer covers the other
 * order of death, where the renderer has freed the copies and the pointers must be dropped without
 * destroying them again.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Scaled copies a texture keeps: enough for every tile, frame and glyph a level shows, and a
// bound on what a stream of odd sizes (a window being resized) can pile up before it starts over.
constexpr int64_t kMaxScaledCopyPixels = int64_t(1) << 20;
constexpr int64_t kMaxScaledPixels = int64_t(1) << 23;  // 32 MB a texture

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool AllOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[4 * x + 3] != 255) return false;  // RGBA32 keeps alpha in the fourth byte
  }
  // An empty surface has no pixel to fail the test, yet must not count as opaque.
  return s->w > 0 && s->h > 0;
}

// An upload in the layout a software renderer's target blends fastest (ARGB); others take RGBA.
SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Surface* rgba) {
  // If the conversion fails, argb is null and the RGBA surface is uploaded instead, which is
  // slower to blend but still drawn.
  SDL_Surface* argb = IsSoftware(renderer) ? SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb ? argb : rgba);
  if (argb) SDL_FreeSurface(argb);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Textures holding a GPU copy, so a dying renderer can tell them (it frees the copies itself).
std::unordered_set<const Texture*>& WithGpuCopy() {
  static std::unordered_set<const Texture*> set;
  return set;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name) : m_name(std::move(name)) {
  if (!surface) return;
  if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
    m_surface = surface;
  } else {
    // The conversion makes a new surface, so the one handed over is freed here whether or not it
    // succeeded.
    m_surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!m_surface) {
      Log::Error("texture " + m_name + ": cannot convert to RGBA: " + SDL_GetError());
      return;
    }
  }
  m_width = m_surface->w;
  m_height = m_surface->h;
  m_opaque = AllOpaque(m_surface);
}

Texture::~Texture() {
  ReleaseGpu();
  if (m_surface) SDL_FreeSurface(m_surface);
}

void Texture::ReleaseScaled() const {
  for (auto& [key, scaled] : m_scaled) SDL_DestroyTexture(scaled.gpu);
  m_scaled.clear();
  m_scaledPixels = 0;
}

void Texture::ReleaseGpu() const {
  ReleaseScaled();
  if (!m_gpu) return;
  SDL_DestroyTexture(m_gpu);
  m_gpu = nullptr;
  m_owner = nullptr;
  WithGpuCopy().erase(this);
}

SDL_Texture* Texture::ForRenderer(SDL_Renderer* renderer) const {
  if (!renderer || !m_surface) return nullptr;
  if (m_owner == renderer) return m_gpu;
  // The old owner's copies go first, scaled ones included, because m_scaled does not record which
  // renderer an entry came from.
  ReleaseGpu();
  m_gpu = Upload(renderer, m_surface);
  if (!m_gpu) {
    // m_owner stays null after a failure, so each later call tries the upload again, but only the
    // first failure is logged.
    if (!m_failed) Log::Error("texture " + m_name + ": cannot upload: " + SDL_GetError());
    m_failed = true;
    return nullptr;
  }
  m_owner = renderer;
  WithGpuCopy().insert(this);
  return m_gpu;
}

SDL_Texture* Texture::ScaledFor(SDL_Renderer* renderer, const RectI& src, int w, int h, bool flipX, bool flipY,
                                bool& opaque) const {
  // Besides rejecting empty or outside rectangles, these limits keep every value within its bits
  // of the key below; a wider one would spill into its neighbour and two different requests could
  // share an entry.
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxScaledCopyPixels || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
      src.x + src.w > m_width || src.y + src.h > m_height || m_width > 0xFFFF || m_height > 0xFFFF || w > 0x7FFF ||
      h > 0x7FFF)
    return nullptr;
  // Called for its side effect: if the renderer changed, this empties the cache, so a hit below
  // belongs to this renderer.
  if (!ForRenderer(renderer)) return nullptr;
  const ScaledKey key{uint64_t(src.x) | uint64_t(src.y) << 16 | uint64_t(src.w) << 32 | uint64_t(src.h) << 48,
                      uint32_t(w) | uint32_t(h) << 15 | uint32_t(flipX) << 30 | uint32_t(flipY) << 31};
  if (auto it = m_scaled.find(key); it != m_scaled.end()) {
    opaque = it->second.opaque;
    return it->second.gpu;
  }
  // The whole cache is dropped rather than its oldest entries. Eight copies of the largest allowed
  // size just fit, and a ninth starts over. This destroys textures returned by earlier calls, so
  // callers must not hold on to them.
  if (m_scaledPixels + int64_t(w) * h > kMaxScaledPixels) ReleaseScaled();
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!scaled) return nullptr;
  const SDL_Rect from{src.x, src.y, src.w, src.h};
  // SDL_SoftStretch needs both surfaces in the same format, which holds as m_surface is RGBA32 as
  // well.
  if (SDL_SoftStretch(m_surface, &from, scaled, nullptr) != 0) {
    SDL_FreeSurface(scaled);
    return nullptr;
  }
  auto* pixels = static_cast<Uint8*>(scaled->pixels);
  if (flipX)
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(pixels + y * scaled->pitch);
      // Reversed as whole 32-bit pixels, so the channel order inside each one survives.
      std::reverse(row, row + w);
    }
  // Swapping stops at half the height, or the rows would be swapped back; with an odd height the
  // middle row stays put.
  if (flipY)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(pixels + y * scaled->pitch, pixels + y * scaled->pitch + 4 * w,
                       pixels + (h - 1 - y) * scaled->pitch);
  Scaled made{Upload(renderer, scaled), AllOpaque(scaled)};
  SDL_FreeSurface(scaled);
  if (!made.gpu) return nullptr;
  m_scaled.emplace(key, made);
  m_scaledPixels += int64_t(w) * h;
  opaque = made.opaque;
  return made.gpu;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
  auto& set = WithGpuCopy();
  // Erasing invalidates the current iterator, so the loop goes on from the one erase returns.
  for (auto it = set.begin(); it != set.end();) {
    const Texture* t = *it;
    if (t->m_owner == renderer) {
      t->m_scaled.clear();  // the renderer frees them with itself
      t->m_scaledPixels = 0;
      t->m_gpu = nullptr;
      t->m_owner = nullptr;
      it = set.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng
