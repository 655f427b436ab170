#pragma once
// Pixels loaded once (CPU side); each Renderer makes its own GPU copy on first draw.
// A software renderer gets its copy in the layout of its target (ARGB), which SDL blends along its
// fast path; a picture with no transparent pixel is copied without blending.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

struct RectI {
  int x = 0, y = 0, w = 0, h = 0;
};

class Texture final {
 public:
  /// Takes ownership of the surface (converted to RGBA32). A null surface gives an empty texture.
  explicit Texture(SDL_Surface* surface, std::string name = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::string& Name() const { return m_name; }
  SDL_Surface* Surface() const { return m_surface; }
  /// Every pixel is fully opaque: drawn untinted it covers what is under it, nothing to blend.
  bool IsOpaque() const { return m_opaque; }
  /// The GPU copy for this renderer (made on first use; remade if the renderer changes).
  /// Null (logged once) if SDL cannot make it.
  SDL_Texture* ForRenderer(SDL_Renderer* renderer) const;
  /// For software renderers, which scale slowly: the rectangle src scaled to w x h pixels and
  /// flipped, made once and kept with the GPU copy, so drawing it again is a one-to-one copy.
  /// opaque: the copy has no transparent pixel. Null when SDL cannot make it or it is too big.
  SDL_Texture* ScaledFor(SDL_Renderer* renderer, const RectI& src, int w, int h, bool flipX, bool flipY,
                         bool& opaque) const;

 private:
  friend class Graphics;
  /// A renderer is going away and takes its textures with it: drop our pointers into it.
  static void ForgetRenderer(SDL_Renderer* renderer);
  void ReleaseGpu() const;
  void ReleaseScaled() const;
  struct ScaledKey {
    uint64_t rect;  // x, y, w, h: 16 bits each
    uint32_t size;  // width and height: 15 bits each; the flips
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const { return std::hash<uint64_t>()(k.rect * 31 + k.size); }
  };
  struct Scaled {
    SDL_Texture* gpu = nullptr;
    bool opaque = false;
  };

  SDL_Surface* m_surface = nullptr;
  int m_width = 0, m_height = 0;
  std::string m_name;
  mutable SDL_Renderer* m_owner = nullptr;
  mutable SDL_Texture* m_gpu = nullptr;
  mutable bool m_failed = false;
  bool m_opaque = false;
  mutable std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> m_scaled;  // of m_owner
  mutable int64_t m_scaledPixels = 0;
};

/// A rectangle of a texture with a pivot, drawn at pixelsPerUnit texels per world unit.
struct Sprite {
  const Texture* texture = nullptr;
  RectI rect;
  Vec2 pivot{0.5f, 0.5f};  // fraction of the rect from its bottom-left corner
  float pixelsPerUnit = 100;
  Vec2 WorldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
};

/// A texture sliced into equal cells, row-major from the top-left (the sheet's ".sheet.json").
struct SpriteSheet {
  std::shared_ptr<Texture> texture;
  std::vector<Sprite> sprites;
  int Count() const { return static_cast<int>(sprites.size()); }
};

}  // namespace eng
