#pragma once
// Marks the template of the large motor platform (beside its platform_horizontal); no behaviour.
#include "engine/core/Component.h"

namespace lumbro {

class platform_horizontal_big final : public eng::Component {
 public:
  platform_horizontal_big() : Component(eng::kHookNone) {}
};

}  // namespace lumbro
