#pragma once
// The drawing backend over SDL_Renderer: a window's renderer, or SDL's software renderer on an
// offscreen surface (headless runs and screenshots). Pixel coordinates, origin top-left.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace eng {

class Graphics final {
 public:
  /// Draws into the window (accelerated with vsync if available, else software). Null on failure.
  static std::unique_ptr<Graphics> ForWindow(SDL_Window* window);
  /// Draws into an offscreen 32-bit surface with the software renderer; needs no video driver.
  static std::unique_ptr<Graphics> Offscreen(int width, int height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  int Width() const;
  int Height() const;
  SDL_Renderer* Native() const { return m_renderer; }
  /// SDL's software renderer: scaling a quad costs far more than copying pixels one to one.
  bool IsSoftware() const { return m_software; }

  void Clear(Color c);
  /// Draws src of the texture into dst (pixels); rotation in degrees clockwise about dst's centre.
  /// Unrotated quads snap their edges to whole pixels, so neighbouring tiles leave no seams.
  void DrawTexture(const Texture& texture, const RectI& src, const Vec2& dstPos, const Vec2& dstSize,
                   bool flipX = false, bool flipY = false, Color tint = Color::White(), float rotation = 0);
  /// Copies src of the texture one to one with its top-left at pixel (x, y). opaque: the pixels
  /// copied have no transparency, so an untinted copy needs no blending.
  void CopyPixels(const Texture& texture, const RectI& src, int x, int y, bool opaque, Color tint = Color::White());
  void FillRect(const Vec2& pos, const Vec2& size, Color c);
  /// Draws one line of text with its top-left at pos; height is the line height in pixels.
  void DrawText(const Font& font, std::string_view text, const Vec2& pos, float height, Color c);
  void Present();
  /// Writes what was drawn last to a PNG file. Returns false (and logs) on failure.
  /// A window's back buffer is undefined after Present: take the picture before presenting.
  bool SaveScreenshot(const std::string& path);

 private:
  Graphics() = default;
  /// A quad too big for SDL's software blitter: only what meets the target, in pieces.
  void DrawHuge(SDL_Texture* gpu, const RectI& src, float x, float y, float w, float h, bool flipX, bool flipY);
  SDL_Renderer* m_renderer = nullptr;
  SDL_Surface* m_offscreen = nullptr;  // owned when offscreen
  SDL_Window* m_window = nullptr;
  bool m_software = false;
};

}  // namespace eng
