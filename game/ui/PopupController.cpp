#include "game/ui/PopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace lumbro {
namespace {

constexpr eng::Vec3 kOvershoot{1.1f, 1.1f, 1.1f};

eng::TweenHandle ScaleTo(eng::Transform& panel, float scale) {
  return eng::Tween::Scale(panel, {scale, scale, scale}, PopupController::kPopLeg).SetUpdate(true);
}

}  // namespace

void PopupController::OnActivated() {
  if (!popupChild) return;
  eng::Transform* panel = popupChild;
  eng::Tween::Kill(*panel);  // a pop-out still running from a quick close
  eng::Tween::Scale(*panel, kOvershoot, kPopLeg).SetUpdate(true).OnComplete([panel] { ScaleTo(*panel, 1); });
}

void PopupController::OnClosePopup() {
  eng::GameObject* popup = &gameObject();
  if (!popup->ActiveSelf()) return;
  if (!popupChild) {
    popup->SetActive(false);
    return;
  }
  eng::Transform* panel = popupChild;
  eng::Tween::Kill(*panel);  // a pop-in, or an earlier close: this one takes over
  // The tweens belong to the panel, which goes with the popup, so the callbacks never outlive it.
  eng::Tween::Scale(*panel, kOvershoot, kPopLeg).SetUpdate(true).OnComplete([panel, popup] {
    ScaleTo(*panel, 0.5f).OnComplete([popup] { popup->SetActive(false); });
  });
}

}  // namespace lumbro
