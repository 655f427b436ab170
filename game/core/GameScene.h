#pragma once
// Builds the game scene: camera with the background groups, play state, map root, hero,
// activation and fall-out zones, the level's exits, the scripted boss and the in-game page.
// Every singleton is made anew, so tests can build
// a fresh scene each time.
namespace eng {
class AssetStore;
class Camera;
class GameObject;
class Scene;
class TemplateRegistry;
}  // namespace eng

namespace lumbro {

class BackgroundController;
class ClassicLoader;
class GameMap;
class GamePage;
class ManagerController;
class OtherMapsLoader;
class PageManager;
class PlayerController;

struct GameWorld {
  eng::Camera* camera = nullptr;
  ManagerController* manager = nullptr;
  GameMap* map = nullptr;
  ClassicLoader* classic = nullptr;  ///< the loader of the classic family of maps (on the map root)
  OtherMapsLoader* other = nullptr;  ///< the loader of the other maps (on the map root)
  PlayerController* hero = nullptr;
  BackgroundController* background = nullptr;
  GamePage* page = nullptr;
  PageManager* pages = nullptr;  ///< the UI canvas's navigator (with the page)
  eng::GameObject* bottomZone = nullptr;
  eng::GameObject* activeZone = nullptr;
};

struct GameSceneSettings {
  float aspect = 16.f / 9.f;           ///< width / height of the screen
  bool withPage = true;                ///< build the UI: every page, the popups and the page manager
  const char* startPage = "GamePage";  ///< the page shown at start ("HomePage" for a player's launch)
};

/// Builds everything in the current scene. The assets may be null (tests without art).
GameWorld BuildGameScene(eng::Scene& scene, eng::AssetStore* assets, const GameSceneSettings& settings = {});

/// Camera half-height in world units: the view shows 15 rows of classic tiles.
inline constexpr float kCameraHalfHeight = 4.2f;

}  // namespace lumbro
