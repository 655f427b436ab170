#include "game/platforms/FireRotate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAnimation.h"

namespace lumbro {

namespace {
const std::string kFlameClip = "Chain";
}  // namespace

void FireRotate::Awake() {
  if (FireRotateTransform) FireRotateTransform->gameObject().GetComponentsInChildren(m_flames, true);
}

void FireRotate::OnEnable() {
  if (FireRotateTransform) FireRotateTransform->SetLocalRotation(0);
  for (eng::SpriteAnimation* flame : m_flames) flame->Restart(kFlameClip);
}

void FireRotate::Update() {
  if (!FireRotateTransform) return;
  float turned = FireRotateTransform->LocalRotation() - Speed * scene().time().deltaTime;
  // Kept within one turn either way, so a chain left turning for hours loses no precision.
  if (turned <= -360.f) turned += 360.f;
  if (turned >= 360.f) turned -= 360.f;
  FireRotateTransform->SetLocalRotation(turned);
}

}  // namespace lumbro
