#pragma once
// Keeps its object only while the stored "ActiveModernMap" flag is "1".
#include "engine/core/Component.h"

namespace lumbro {

class ActiveMode final : public eng::Component {
 public:
  ActiveMode() : Component(eng::kHookNone) {}
  void Start() override;
};

}  // namespace lumbro
