#pragma once
// Marks a bar of a lift shaft (BarUpDown); it has no state or behaviour of its own.
#include "engine/core/Component.h"

namespace lumbro {

class BarUpDownItem final : public eng::Component {
 public:
  BarUpDownItem() : eng::Component(eng::kHookNone) {}
};

}  // namespace lumbro
