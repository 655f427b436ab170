#include "engine/render/Texture.h"

#include <SDL.h>

#include <unordered_set>

#include "engine/core/Log.h"

namespace eng {
namespace {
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
    m_surface = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!m_surface) {
      Log::Error("texture " + m_name + ": cannot convert to RGBA: " + SDL_GetError());
      return;
    }
  }
  m_width = m_surface->w;
  m_height = m_surface->h;
}

Texture::~Texture() {
  ReleaseGpu();
  if (m_surface) SDL_FreeSurface(m_surface);
}

void Texture::ReleaseGpu() const {
  if (!m_gpu) return;
  SDL_DestroyTexture(m_gpu);
  m_gpu = nullptr;
  m_owner = nullptr;
  WithGpuCopy().erase(this);
}

SDL_Texture* Texture::ForRenderer(SDL_Renderer* renderer) const {
  if (!renderer || !m_surface) return nullptr;
  if (m_owner == renderer) return m_gpu;
  ReleaseGpu();
  m_gpu = SDL_CreateTextureFromSurface(renderer, m_surface);
  if (!m_gpu) {
    if (!m_failed) Log::Error("texture " + m_name + ": cannot upload: " + SDL_GetError());
    m_failed = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(m_gpu, SDL_BLENDMODE_BLEND);
  m_owner = renderer;
  WithGpuCopy().insert(this);
  return m_gpu;
}

void Texture::ForgetRenderer(SDL_Renderer* renderer) {
  auto& set = WithGpuCopy();
  for (auto it = set.begin(); it != set.end();) {
    const Texture* t = *it;
    if (t->m_owner == renderer) {
      t->m_gpu = nullptr;
      t->m_owner = nullptr;
      it = set.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng
