#pragma once
// The hint text of the tutorial signs, one world-space text shown over the sign the hero stands in.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace eng {
class TextMesh;
}

namespace lumbro {

class TextTutorial final : public eng::Component {
 public:
  TextTutorial() : Component(eng::kHookNone) {}
  static TextTutorial* Instance;

  /// Moves to (x, y), shows itself and shows the content wrapped by Wrap.
  void Show(const std::string& content, float x, float y);
  void Hide();
  /// Breaks a line after the first space reached once a line has run to 20 characters or more
  /// (the inserted line feed counts as a character of the new line).
  static std::string Wrap(std::string content);

  /// Creation: registers itself, finds its text and hides.
  void Awake() override;
  void OnDestroy() override;

 private:
  eng::Transform* _transform = nullptr;
  eng::TextMesh* _text = nullptr;
};

}  // namespace lumbro
