#pragma once
// A drawing order and sorting-layer name that a template records for its object; renderers and
// builders read it, it does nothing by itself.
#include <string>

#include "engine/core/Component.h"

namespace lumbro {

class MySortingOrder final : public eng::Component {
 public:
  MySortingOrder() : Component(eng::kHookNone) {}

  int Order = 0;
  std::string OrderLayerName;
};

}  // namespace lumbro
