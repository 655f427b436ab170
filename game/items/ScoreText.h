#pragma once
// A floating score in the world ("100", "1UP"); its template removes it after a moment.
#include <string>

#include "engine/core/Component.h"

namespace eng {
class TextMesh;
}

namespace lumbro {

class ScoreText final : public eng::Component {
 public:
  ScoreText() : Component(eng::kHookNone) {}
  /// Found on the object when left null.
  eng::TextMesh* Score = nullptr;

  void Init(const std::string& text);
  void Awake() override;
  void Start() override;
  void OnDisable() override;
};

}  // namespace lumbro
