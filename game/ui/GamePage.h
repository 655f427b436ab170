#pragma once
// The in-game page: the top bar (time, world and level, coins, score, lives), the on-screen
// play controls, the pause panel and the shared end panel.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class AssetStore;
class Canvas;
class GameObject;
class Graphics;
class Scene;
class UIText;
struct PointerEvent;
}

namespace lumbro {

class PlayerController;

class GamePage final : public eng::Component {
 public:
  GamePage() : Component(eng::kHookNone) {}

  eng::GameObject* ClassicGameover = nullptr;
  eng::UIText* TextTime = nullptr;
  eng::UIText* TextMap = nullptr;
  eng::UIText* TextCoin = nullptr;
  eng::UIText* TextScore = nullptr;
  eng::UIText* TextLive = nullptr;
  eng::GameObject* LiveBg = nullptr;
  eng::GameObject* PausePopup = nullptr;
  eng::GameObject* GameoverPopop = nullptr;
  eng::UIText* TxtLumbro = nullptr;
  eng::UIText* TxtCoin = nullptr;
  eng::UIText* TxtWorld = nullptr;
  eng::UIText* TxtBigWorld = nullptr;
  eng::UIText* TxtTime = nullptr;
  eng::UIText* TxtLive = nullptr;
  eng::GameObject* NewGameObj = nullptr;
  eng::GameObject* ButtonContinue = nullptr;
  eng::GameObject* ButtonHomeObj = nullptr;
  eng::Canvas* PageCanvas = nullptr;

  /// Top-bar texts with the dark copy drawn under each.
  std::vector<std::pair<eng::UIText*, eng::UIText*>> Shadows;
  void SetTopBarText(eng::UIText* text, std::string_view value);

  // Top-bar setters.
  void SetTimePlay(int timePlay);
  void SetScore(int score);
  void SetCoin(int coin);
  void SetLive(int live);
  void SetTextMap(int map, int level);

  void UpdateInfor();
  void ShowInfor() { UpdateInfor(); }
  void ShowGameover();
  void ShowGameComplete();
  void ButtonNext();
  void HidePausePopup();
  eng::Transform* ScoreTextTransform() const;
  eng::Transform* CoinTextTransform() const;

  /// Pointer input and drawing of the page's canvas (called by the runner).
  void HandlePointers(const std::vector<eng::PointerEvent>& pointers, int width, int height);
  void Tap(std::string_view buttonName);
  void DrawUi(eng::Graphics& graphics);

 private:
  eng::Co GameoverBanner();
};

/// Builds the page's canvas, top bar, touch controls and end panel, wired to the hero.
GamePage& BuildGamePage(eng::Scene& scene, eng::AssetStore* assets, PlayerController& hero);

/// Writes text into the first text element on the object or its descendants.
void ChangeButtonText(eng::GameObject& button, std::string_view text);

}  // namespace lumbro
