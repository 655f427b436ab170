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

  /// The hero came in: the hint shows 1 unit above the area's lower edge.
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  /// The hero left (or lost the collider that stood in it).
  void OnTriggerExit2D(eng::Collider2D& other) override;
};

}  // namespace lumbro
