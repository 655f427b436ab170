#include "game/misc/FPSChecker.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/render/Graphics.h"

namespace lumbro {

void FPSChecker::Update() { deltaTime += (scene().time().unscaledDeltaTime - deltaTime) * 0.1f; }

std::string FPSChecker::Label() const {
  char buffer[64];
  const double ms = static_cast<double>(deltaTime) * 1000.0;
  if (deltaTime <= 0) {
    // Nothing measured yet: the rate is unbounded.
    std::snprintf(buffer, sizeof buffer, "%.1f ms (Infinity fps)", ms);
  } else {
    // Halves round away from zero, as a number format does, not to even.
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", ms, std::round(1.0 / static_cast<double>(deltaTime)));
  }
  return buffer;
}

void FPSChecker::OnGUI(eng::Graphics& graphics, const eng::Font& font) const {
  const int height = graphics.Height() * 2 / 100;
  if (height <= 0) return;
  graphics.DrawText(font, Label(), {0, 0}, static_cast<float>(height), eng::Color{0, 0, 0.5f, 0});
}

}  // namespace lumbro
