/*
 * Shows one group of backdrop quads at a time and scrolls it with the camera. Start collects each
 * group's quads, UpdateBackground picks the group, and UpdatePosition shifts its second and third
 * quads by the camera's movement since the last call. KeepBackdrop works from the camera's
 * absolute position instead, and AutoScrollMaterial from elapsed time.
 */
#include "game/play/BackgroundController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"

namespace lumbro {

BackgroundController* BackgroundController::Instance = nullptr;

void BackgroundController::Awake() {
  Instance = this;
  if (eng::Camera* cam = eng::Camera::Main()) CamTransform = &cam->transform();
}

void BackgroundController::OnDestroy() {
  // If another controller has taken over Instance, its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

void BackgroundController::Start() {
  for (eng::GameObject* group : Groups) {
    LayerInfor info;
    if (group) {
      for (eng::Transform* child : group->transform().Children())
        if (auto* quad = child->gameObject().GetComponent<eng::ScrollingQuad>()) info.MeshLayers.push_back(quad);
    }
    // A null group still gets an empty entry, so an index means the same in Layers and Groups.
    Layers.push_back(std::move(info));
  }
}

void BackgroundController::UpdateBackground(int indexBg) {
  const int count = static_cast<int>(Groups.size());
  if (layerIndex >= 0 && layerIndex < count && Groups[static_cast<size_t>(layerIndex)])
    Groups[static_cast<size_t>(layerIndex)]->SetActive(false);
  // An index out of range is stored too: the old group is hidden and none is shown.
  layerIndex = indexBg;
  if (indexBg >= 0 && indexBg < count && Groups[static_cast<size_t>(indexBg)])
    Groups[static_cast<size_t>(indexBg)]->SetActive(true);
}

void BackgroundController::ShowKeep(bool shown) {
  if (Keep) Keep->SetActive(shown);
}

void KeepBackdrop::LateUpdate() {
  const eng::Camera* cam = eng::Camera::Main();
  if (!Render || !cam || TextureWidth <= 0) return;
  Render->textureOffset.x = kFollow * cam->transform().Position().x / TextureWidth;
}

void BackgroundController::UpdatePosition() {
  if (!CamTransform) return;
  const eng::Vec3 cam = CamTransform->Position();
  // If the camera moves 1 unit, Delta is 0.02, so the third quad's x offset grows by 0.035 and the
  // second's by 0.015.
  Delta = (cam.x - OldPosition.x) * 0.02f;
  if (layerIndex >= 0 && layerIndex < static_cast<int>(Layers.size())) {
    auto& layers = Layers[static_cast<size_t>(layerIndex)].MeshLayers;
    if (layers.size() > 2) {
      MoveSpeed.x = Delta * 3.5f;
      layers[2]->textureOffset += MoveSpeed * 0.5f;
    }
    if (layers.size() > 1) {
      MoveSpeed.x = Delta * 1.5f;
      layers[1]->textureOffset += MoveSpeed * 0.5f;
    }
  }
  // Stored even when no layer scrolls, so a group shown later does not jump by the distance
  // covered meanwhile.
  OldPosition = {cam.x, cam.y};
}

void AutoScrollMaterial::Update() {
  if (Render) Render->textureOffset += Speed * scene().time().deltaTime;
}

}  // namespace lumbro
