#pragma once
// The finish pole: its box collider spans the pole's height (the hero's height on it sets the
// finish score) and its flag slides down to the foot when the hero slides.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lumbro {

class Finish final : public eng::Component {
 public:
  Finish() : Component(eng::kHookNone) {}
  static Finish* Instance;

  /// The pole's own node; its position is the pole's foot.
  eng::Transform* FinishTransform = nullptr;
  /// The flag's node, a child of the pole.
  eng::Transform* Flag = nullptr;

  /// The flag jumps to height y and slides to 0.56 above the foot, a quarter second for every
  /// unit of y above the foot (the whole height counts, not only the distance travelled).
  void SetFlagMoveDown(float yPosition);
  /// Seconds SetFlagMoveDown(y) takes.
  float FlagSlideSeconds(float yPosition) const;

  /// Creation: registers itself, remembers where the flag hangs, hides the pole.
  void Awake() override;
  /// Every showing: the flag hangs at the top again.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  eng::Vec3 _normalLocalPositionOfFlag;
};

}  // namespace lumbro
