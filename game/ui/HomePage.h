#pragma once
// The title page: play, quit and the sound toggle.
#include "game/ui/BasePage.h"

namespace lumbro {

class HomePage final : public BasePage {
 public:
  void ButtonPlayClicked();
  /// Asks the application to end (the runner closes the window after this frame).
  void ButtonQuit();
  /// Activates the page without animation and without becoming the current page.
  void Show();
};

}  // namespace lumbro
