/*
 * Keeps a renderer in its scene's index while enabled; Remove clears m_system, so a destroy after
 * a disable, or a later bounds change, does nothing.
 */
#include "engine/render/Renderer2D.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void Renderer2D::OnEnable() {
  WatchTransform();
  RenderSystem::In(scene()).Add(*this);
}

void Renderer2D::OnDisable() {
  if (m_system) m_system->Remove(*this);
}

void Renderer2D::OnDestroy() {
  if (m_system) m_system->Remove(*this);
}

void Renderer2D::OnTransformChanged() { BoundsChanged(); }

void Renderer2D::BoundsChanged() {
  if (m_system && m_dirtyIndex < 0) m_system->MarkDirty(*this);
}

}  // namespace eng
