#include "game/ui/ButtonScalePingPong.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace lumbro {

void ButtonScalePingPong::OnEnable() {
  transform().SetLocalScale({1, 1, 1});
  // Real time, so a hint on the pause panel keeps beating at time scale 0.
  eng::Tween::Scale(transform(), scaleTarget, timeScale)
      .SetEase(eng::Ease::Linear)
      .SetLoops(-1, eng::LoopType::Yoyo)
      .SetUpdate(true);
}

void ButtonScalePingPong::OnDisable() { eng::Tween::Kill(transform()); }

}  // namespace lumbro
