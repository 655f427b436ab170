#include "game/level/Finish.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace lumbro {

Finish* Finish::Instance = nullptr;

namespace {
// The flag comes to rest this far above the foot, level with where the hero lands.
constexpr float kFlagRest = 0.56f;
constexpr float kSecondsPerUnit = 0.25f;
}  // namespace

void Finish::Awake() {
  Instance = this;
  FinishTransform = &transform();
  if (Flag) _normalLocalPositionOfFlag = Flag->LocalPosition();
  gameObject().SetActive(false);
}

void Finish::OnEnable() {
  if (!Flag) return;
  eng::Tween::Kill(*Flag);
  Flag->SetLocalPosition(_normalLocalPositionOfFlag);
}

void Finish::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

float Finish::FlagSlideSeconds(float yPosition) const {
  // A hero below the foot (he cannot be, the collider starts there) would give a negative time.
  return std::max(0.f, (yPosition - FinishTransform->Position().y) * kSecondsPerUnit);
}

void Finish::SetFlagMoveDown(float yPosition) {
  if (!Flag) return;
  eng::Tween::Kill(*Flag);
  const eng::Vec3 at = Flag->Position();
  Flag->SetPosition({at.x, yPosition, 0});
  eng::Tween::MoveY(*Flag, FinishTransform->Position().y + kFlagRest, FlagSlideSeconds(yPosition))
      .SetEase(eng::Ease::Linear);
}

}  // namespace lumbro
