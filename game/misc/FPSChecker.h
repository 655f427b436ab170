#pragma once
// Smoothed frame time for profiling builds, and the corner label that shows it.
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Font;
class Graphics;
}  // namespace eng

namespace lumbro {

class FPSChecker final : public eng::Component {
 public:
  FPSChecker() : Component(eng::kHookUpdate) {}

  float deltaTime = 0;  ///< smoothed real frame time, seconds

  void Update() override;
  /// "16.7 ms (60 fps)".
  std::string Label() const;
  /// Draws the label at the top left of the screen, as tall as 2% of it. Its colour is fully
  /// transparent (dark blue, alpha 0): the label is laid out and drawn, but shows nothing until
  /// someone raises the alpha while profiling. No pass of the engine calls this on its own.
  void OnGUI(eng::Graphics& graphics, const eng::Font& font) const;
};

}  // namespace lumbro
