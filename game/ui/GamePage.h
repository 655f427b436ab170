#pragma once
// The in-game page: the top bar (time, world and level, coins, score, lives), the on-screen
// play controls, the pause panel, the continue offer and the shared end panel, which is also the
// classic start panel and the game-over panel.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/ui/BasePage.h"

namespace eng {
class Canvas;
class GameObject;
class UIText;
}  // namespace eng

namespace lumbro {

class ContinuePage;

class GamePage final : public BasePage {
 public:
  eng::GameObject* ClassicGameover = nullptr;
  eng::UIText* TextTime = nullptr;
  eng::UIText* TextMap = nullptr;
  eng::UIText* TextCoin = nullptr;
  eng::UIText* TextScore = nullptr;
  eng::UIText* TextLive = nullptr;
  eng::GameObject* LiveBg = nullptr;
  eng::GameObject* PausePopup = nullptr;
  ContinuePage* ContinuePopup = nullptr;
  eng::GameObject* CompletePopop = nullptr;
  eng::UIText* TxtLumbro = nullptr;
  eng::UIText* TxtCoin = nullptr;
  eng::UIText* TxtWorld = nullptr;
  eng::UIText* TxtBigWorld = nullptr;
  eng::UIText* TxtTime = nullptr;
  eng::UIText* TxtLive = nullptr;
  eng::GameObject* GameoverPopop = nullptr;
  eng::GameObject* NewGameObj = nullptr;
  eng::GameObject* ButtonContinue = nullptr;
  eng::GameObject* ButtonHomeObj = nullptr;
  eng::UIText* TextButtonHomeInPause = nullptr;
  /// The canvas all pages share.
  eng::Canvas* PageCanvas = nullptr;
  /// The on-screen play buttons' parent.
  eng::GameObject* TouchControls = nullptr;

  /// Whether an on-screen play button shown now would lie over the world box [min, max] with the
  /// camera centred on `view`, at the canvas's window size.
  bool TouchButtonsCover(eng::Vec2 min, eng::Vec2 max, eng::Vec2 view) const;

  void SetTopBarText(eng::UIText* text, std::string_view value);

  // Top-bar setters.
  void SetTimePlay(int timePlay);
  void SetScore(int score);
  void SetCoin(int coin);
  void SetLive(int live);
  void SetTextMap(int map, int level);

  void ShowPage() override;
  /// The end panel's home and new-game captions of the current mode (a show sets them; a level
  /// started straight from the command line sets them here).
  void ApplyModeCaptions();
  void UpdateInfor();
  void ShowInfor() { UpdateInfor(); }

  void ButtonPauseClick();
  void ButtonContinueClick();
  void ButtonBackHomeFromPausePopup();
  void ButtonHomeInPauseClick();

  void ShowGameover();
  /// The level could not be built: the end panel names the fault and offers only the way home.
  void ShowLoadError(std::string_view message);
  void ShowGameComplete();
  void ButtonNext();
  void ButtonNewGame();
  void ButtonHome();

  void HidePausePopup();
  eng::Transform* ScoreTextTransform() const;
  eng::Transform* CoinTextTransform() const;

 private:
  eng::Co GameoverBanner();
};

/// Writes text into the first text element on the object or its descendants.
void ChangeButtonText(eng::GameObject& button, std::string_view text);

/// The captions and targets that depend on the mode; null for a mode without them.
struct ModeLabels {
  const char* homeCaption;
  const char* newGameCaption;
  const char* pauseHomeCaption;
  const char* homePage;
};
const ModeLabels* LabelsOfMode(int mode);

}  // namespace lumbro
