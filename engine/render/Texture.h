#pragma once
// Pixels loaded once (CPU side); each Renderer makes its own GPU copy on first draw.
#include <cstdint>
#include <memory>
#include <string>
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
  /// The GPU copy for this renderer (made on first use; remade if the renderer changes).
  /// Null (logged once) if SDL cannot make it.
  SDL_Texture* ForRenderer(SDL_Renderer* renderer) const;

 private:
  friend class Graphics;
  /// A renderer is going away and takes its textures with it: drop our pointers into it.
  static void ForgetRenderer(SDL_Renderer* renderer);
  void ReleaseGpu() const;

  SDL_Surface* m_surface = nullptr;
  int m_width = 0, m_height = 0;
  std::string m_name;
  mutable SDL_Renderer* m_owner = nullptr;
  mutable SDL_Texture* m_gpu = nullptr;
  mutable bool m_failed = false;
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
