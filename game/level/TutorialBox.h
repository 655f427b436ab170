#pragma once
// A tutorial sign's area: while the hero stands in it, its hint text is shown above it.
#include <string>

#include "engine/core/Component.h"

namespace lumbro {

class TutorialBox final : public eng::Component {
 public:
  TutorialBox() : Component(eng::kHookNone) {}

  /// The hint text, as the map wrote it.
  std::string Content;
};

}  // namespace lumbro
