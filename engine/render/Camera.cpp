/*
 * Works out which part of the world a camera shows on a target and converts points between world
 * units and pixels. Both conversions go through ViewFor, so they agree on centre and scale.
 * Enabling and disabling adds and removes the camera in its scene's RenderSystem, which Main asks
 * for the main one.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace eng {

Camera* Camera::Main() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  const auto* system = scene->GetSystem<RenderSystem>();
  return system ? system->MainCamera() : nullptr;
}

RenderView Camera::ViewFor(int targetWidth, int targetHeight) const {
  RenderView v;
  v.width = targetWidth > 0 ? targetWidth : 1;
  v.height = targetHeight > 0 ? targetHeight : 1;
  // The floor keeps the divisions by size and scale finite. With size 4.2 and 840 pixels of
  // height, the scale is 840 / 8.4 = 100 pixels per unit.
  const float halfHeight = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  v.pixelsPerUnit = static_cast<float>(v.height) / (2.f * halfHeight);
  v.center = transform().Position().xy();
  const Vec2 half{static_cast<float>(v.width) * 0.5f / v.pixelsPerUnit, halfHeight};
  v.min = v.center - half;
  v.max = v.center + half;
  return v;
}

Vec2 Camera::WorldToScreen(Vec2 world, int targetWidth, int targetHeight) const {
  return ViewFor(targetWidth, targetHeight).ToScreen(world);
}

Vec2 Camera::ScreenToWorld(Vec2 screen, int targetWidth, int targetHeight) const {
  // The exact inverse of RenderView::ToScreen, y flip included, so the two must change together.
  const RenderView v = ViewFor(targetWidth, targetHeight);
  return {v.center.x + (screen.x - static_cast<float>(v.width) * 0.5f) / v.pixelsPerUnit,
          v.center.y - (screen.y - static_cast<float>(v.height) * 0.5f) / v.pixelsPerUnit};
}

void Camera::OnEnable() { RenderSystem::In(scene()).AddCamera(*this); }

void Camera::OnDisable() {
  if (auto* system = scene().GetSystem<RenderSystem>()) system->RemoveCamera(*this);
}

}  // namespace eng
