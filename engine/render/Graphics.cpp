#include "engine/render/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

namespace eng {
namespace {
// SDL's software blitter cannot scale to more than 65535 pixels; far below that, a quad that
// big is mostly off the target anyway.
constexpr float kMaxBlit = 8192;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f)); }

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Tint and blending of one draw. Opaque pixels drawn at full alpha replace what is under them,
// which SDL does as a plain copy.
void PrepareDraw(SDL_Texture* gpu, Color tint, bool opaque) {
  SDL_SetTextureColorMod(gpu, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
  const Uint8 alpha = ToByte(tint.a);
  SDL_SetTextureAlphaMod(gpu, alpha);
  SDL_SetTextureBlendMode(gpu, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Whole-pixel edges: two quads that share an edge in world space share it on screen too.
bool SnapSpan(float pos, float size, float& outPos, float& outSize) {
  const float a = std::round(pos), b = std::round(pos + size);
  outPos = a;
  outSize = b - a;
  return outSize > 0;
}

// The PNG is encoded into memory first: SDL_image does not report a write that failed, so the
// file is written by WriteWholeFile, which checks every write.
std::string& BytesOf(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }
Sint64 SDLCALL MemorySize(SDL_RWops* rw) { return static_cast<Sint64>(BytesOf(rw).size()); }
Sint64 SDLCALL MemorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only "where am I" (the end, where everything is appended) is answered.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return MemorySize(rw);
  return SDL_SetError("the PNG buffer cannot seek");
}
size_t SDLCALL MemoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SDLCALL MemoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  BytesOf(rw).append(static_cast<const char*>(data), size * count);
  return count;
}
int SDLCALL MemoryClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

bool EncodePng(SDL_Surface* shot, std::string& png) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->size = MemorySize;
  rw->seek = MemorySeek;
  rw->read = MemoryRead;
  rw->write = MemoryWrite;
  rw->close = MemoryClose;
  rw->hidden.unknown.data1 = &png;
  return IMG_SavePNG_RW(shot, rw, 1) == 0;
}

/// "" when every byte reached the file and it closed; else why not. A partial regular file is
/// removed, so no cut picture is left behind (a device, like /dev/full, is left as it is).
std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return "";
  if (regular) ::unlink(path.c_str());
  return std::strerror(error);
}
}  // namespace

std::unique_ptr<Graphics> Graphics::ForWindow(SDL_Window* window) {
  if (!window) {
    Log::Error("graphics: no window to draw into");
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) {
    Log::Warning(std::string("graphics: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    Log::Error(std::string("graphics: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Graphics> g(new Graphics());
  g->m_renderer = renderer;
  g->m_window = window;
  g->m_software = IsSoftwareRenderer(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return g;
}

std::unique_ptr<Graphics> Graphics::Offscreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("graphics: offscreen size must be positive, got " + std::to_string(width) + "x" +
               std::to_string(height));
    return nullptr;
  }
  // ARGB8888: SDL's software blitter scales into it about twice as fast as into RGBA32.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("graphics: cannot make an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("graphics: cannot make a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<Graphics> g(new Graphics());
  g->m_renderer = renderer;
  g->m_offscreen = surface;
  g->m_software = true;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return g;
}

Graphics::~Graphics() {
  if (m_renderer) {
    Texture::ForgetRenderer(m_renderer);
    SDL_DestroyRenderer(m_renderer);
  }
  if (m_offscreen) SDL_FreeSurface(m_offscreen);
}

int Graphics::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  return w;
}

int Graphics::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  return h;
}

void Graphics::Clear(Color c) {
  SDL_SetRenderDrawColor(m_renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderClear(m_renderer);
}

void Graphics::DrawTexture(const Texture& texture, const RectI& src, const Vec2& dstPos, const Vec2& dstSize,
                           bool flipX, bool flipY, Color tint, float rotation) {
  if (src.w <= 0 || src.h <= 0 || tint.a <= 0.f) return;
  SDL_FRect dst{dstPos.x, dstPos.y, dstSize.x, dstSize.y};
  // A negative size mirrors the quad in place.
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flipX = !flipX;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flipY = !flipY;
  }
  // The quad's own size, before its edges snap: a quad moving about keeps it, while its snapped
  // size may change by a pixel from frame to frame.
  const int nominalW = static_cast<int>(std::lround(dst.w)), nominalH = static_cast<int>(std::lround(dst.h));
  if (rotation == 0.f) {
    if (!SnapSpan(dst.x, dst.w, dst.x, dst.w) || !SnapSpan(dst.y, dst.h, dst.y, dst.h)) return;
  } else if (dst.w <= 0 || dst.h <= 0) {
    return;
  }
  SDL_Texture* gpu = texture.ForRenderer(m_renderer);
  if (!gpu) return;
  PrepareDraw(gpu, tint, texture.IsOpaque());
  if (rotation == 0.f && (dst.w > kMaxBlit || dst.h > kMaxBlit)) {
    DrawHuge(gpu, src, dst.x, dst.y, dst.w, dst.h, flipX, flipY);
    return;
  }
  if (m_software && rotation == 0.f &&
      (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h) || flipX || flipY)) {
    // Scaling and flipping cost the software renderer many times a copy: do them once, at the
    // quad's own size. Drawn a pixel larger or smaller after snapping, the copy is scaled that much.
    bool opaque = false;
    if (SDL_Texture* scaled = texture.ScaledFor(m_renderer, src, nominalW, nominalH, flipX, flipY, opaque)) {
      PrepareDraw(scaled, tint, opaque);
      const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
      SDL_RenderCopy(m_renderer, scaled, nullptr, &d);
      return;
    }
  }
  const SDL_Rect s{src.x, src.y, src.w, src.h};
  if (!flipX && !flipY && rotation == 0.f) {
    // The plain copy: SDL's software renderer takes a much slower path for CopyEx.
    SDL_RenderCopyF(m_renderer, gpu, &s, &dst);
    return;
  }
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(m_renderer, gpu, &s, &dst, rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

namespace {
// One piece of a huge quad along an axis: texels [t0, t1) over pixels [p0, p0 + length).
struct Piece {
  int t0, t1;
  float p0, length;
};

// Cuts the axis of a quad (pixels [pos, pos + size) showing texels [s0, s0 + sn), mirrored if
// flip) down to what meets the target [0, extent): whole texels, so the picture stays exact.
// Texels still bigger than a blit go one by one, each clipped to the target (a texel is one colour).
int CutHuge(float pos, float size, int s0, int sn, bool flip, float extent, Piece* out, int capacity) {
  const float fa = std::clamp((0 - pos) / size, 0.f, 1.f), fb = std::clamp((extent - pos) / size, 0.f, 1.f);
  if (fb <= fa) return 0;
  const float texelsPerFraction = static_cast<float>(sn);
  auto texelAt = [&](float f) { return static_cast<float>(s0) + (flip ? 1 - f : f) * texelsPerFraction; };
  const float ta = texelAt(flip ? fb : fa), tb = texelAt(flip ? fa : fb);
  const int t0 = std::max(s0, static_cast<int>(std::floor(ta))),
            t1 = std::min(s0 + sn, static_cast<int>(std::ceil(tb)));
  auto pixelAt = [&](int texel) {
    const float f = static_cast<float>(texel - s0) / texelsPerFraction;
    return pos + (flip ? 1 - f : f) * size;
  };
  auto piece = [&](int a, int b) {
    float p0 = pixelAt(flip ? b : a), p1 = pixelAt(flip ? a : b);
    return Piece{a, b, p0, p1 - p0};
  };
  if (t1 <= t0) return 0;
  Piece whole = piece(t0, t1);
  if (whole.length <= kMaxBlit) {
    out[0] = whole;
    return 1;
  }
  int n = 0;
  for (int t = t0; t < t1 && n < capacity; ++t) {
    Piece one = piece(t, t + 1);
    const float lo = std::max(one.p0, -1.f), hi = std::min(one.p0 + one.length, extent + 1);
    if (hi <= lo) continue;
    out[n++] = {t, t + 1, lo, hi - lo};
  }
  return n;
}
}  // namespace

void Graphics::DrawHuge(SDL_Texture* gpu, const RectI& src, float x, float y, float w, float h, bool flipX,
                        bool flipY) {
  constexpr int kCapacity = 16;
  Piece xs[kCapacity], ys[kCapacity];
  const int nx = CutHuge(x, w, src.x, src.w, flipX, static_cast<float>(Width()), xs, kCapacity);
  const int ny = CutHuge(y, h, src.y, src.h, flipY, static_cast<float>(Height()), ys, kCapacity);
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const SDL_Rect s{xs[i].t0, ys[j].t0, xs[i].t1 - xs[i].t0, ys[j].t1 - ys[j].t0};
      const SDL_FRect d{xs[i].p0, ys[j].p0, xs[i].length, ys[j].length};
      SDL_RenderCopyExF(m_renderer, gpu, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void Graphics::CopyPixels(const Texture& texture, const RectI& src, int x, int y, bool opaque, Color tint) {
  if (src.w <= 0 || src.h <= 0 || tint.a <= 0.f) return;
  SDL_Texture* gpu = texture.ForRenderer(m_renderer);
  if (!gpu) return;
  PrepareDraw(gpu, tint, opaque);
  const SDL_Rect s{src.x, src.y, src.w, src.h};
  const SDL_Rect d{x, y, src.w, src.h};
  SDL_RenderCopy(m_renderer, gpu, &s, &d);
}

void Graphics::FillRect(const Vec2& pos, const Vec2& size, Color c) {
  if (c.a <= 0.f) return;
  SDL_FRect r{pos.x, pos.y, size.x, size.y};
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  if (!SnapSpan(r.x, r.w, r.x, r.w) || !SnapSpan(r.y, r.h, r.y, r.h)) return;
  SDL_SetRenderDrawColor(m_renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderFillRectF(m_renderer, &r);
}

void Graphics::DrawText(const Font& font, std::string_view text, const Vec2& pos, float height, Color c) {
  if (font.LineHeight() <= 0 || height <= 0) return;
  const float scale = height / static_cast<float>(font.LineHeight());
  float pen = pos.x;
  for (size_t i = 0; i < text.size();) {
    const Font::Glyph& g = font.GlyphFor(Font::NextChar(text, i));
    if (g.rect.w > 0)
      DrawTexture(font.Atlas(), g.rect, {pen + static_cast<float>(g.offsetX) * scale, pos.y},
                  {static_cast<float>(g.rect.w) * scale, static_cast<float>(g.rect.h) * scale}, false, false, c);
    pen += static_cast<float>(g.advance) * scale;
  }
}

void Graphics::Present() {
  if (m_offscreen)
    SDL_RenderFlush(m_renderer);  // the surface is the picture; nothing to swap
  else
    SDL_RenderPresent(m_renderer);
}

bool Graphics::SaveScreenshot(const std::string& path) {
  SDL_Surface* shot = m_offscreen;
  if (m_offscreen) {
    SDL_RenderFlush(m_renderer);
  } else {
    const int w = Width(), h = Height();
    shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
      Log::Error("screenshot " + path + ": cannot read the window's pixels: " + SDL_GetError());
      if (shot) SDL_FreeSurface(shot);
      return false;
    }
  }
  std::string png;
  const bool encoded = EncodePng(shot, png);
  if (shot != m_offscreen) SDL_FreeSurface(shot);
  if (!encoded) {
    Log::Error("screenshot " + path + ": cannot make the PNG: " + IMG_GetError());
    return false;
  }
  const std::string why = WriteWholeFile(path, png);
  if (!why.empty()) Log::Error("screenshot " + path + ": cannot write the PNG: " + why);
  return why.empty();
}

}  // namespace eng
