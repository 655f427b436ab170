#pragma once
// Builds the UI canvas with every page (title, mode, the two level grids, the game page), the
// popups over them and the page manager that moves between them.
#include <string_view>

namespace eng {
class AssetStore;
class Scene;
}  // namespace eng

namespace lumbro {

class GamePage;
class HomePage;
class PageManager;
class PlayerController;
class RatePopup;
class SelectMode;
class SelectOtherLevel;
class SelectTrollLevel;

struct UiWorld {
  PageManager* pages = nullptr;
  HomePage* home = nullptr;
  SelectMode* mode = nullptr;
  SelectTrollLevel* troll = nullptr;
  SelectOtherLevel* other = nullptr;
  GamePage* game = nullptr;
  RatePopup* rate = nullptr;
};

/// Builds the canvas under a new "Canvas" object; startPage is the page shown at start.
UiWorld BuildUi(eng::Scene& scene, eng::AssetStore* assets, PlayerController& hero, std::string_view startPage);

}  // namespace lumbro
