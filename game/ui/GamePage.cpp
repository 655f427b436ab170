/*
 * Shows the state of play on the in-game page and turns its button taps into calls on the hero,
 * the map and the page manager. The end of a level, a game over and a load failure all meet in one
 * panel, GameoverPopop: each path hides the hero, lets UpdateInfor fill the texts, then shows the
 * panel. From there ButtonNext hides it and starts GameMap's Play, and ButtonNewGame first resets
 * or steps back a level. The current mode is read from GameMap whenever captions or rules depend
 * on it.
 */
#include "game/ui/GamePage.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/level/LevelProgress.h"
#include "game/play/ManagerController.h"
#include "game/services/Base.h"
#include "game/ui/PageManager.h"
#include "game/ui/SoundController.h"

namespace lumbro {
namespace {

void Set(eng::UIText* text, std::string_view value) {
  if (text) text->text.assign(value);
}

int Mode() { return GameMap::Instance ? GameMap::Instance->Mode : kModeNone; }

void Click() {
  if (SoundController* sound = SoundController::Instance) sound->PlayerSound(sound->Click);
}

void SetTimeScale(float scale) {
  if (eng::Scene* scene = eng::Scene::Current()) scene->time().timeScale = scale;
}

void Show(eng::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

// Indexed by mode minus kModeClassic, so the rows must keep the order classic, troll, other.
constexpr ModeLabels kLabels[] = {
    {"<<SELECT MODE", "<<NEW GAME>>", "BACK TO SELECT MODE", "ModePage"},
    {"<<SELECT LEVEL", "<<RESTART>>", "BACK TO SELECT LEVEL", "TrollLevelPage"},
    {"<<SELECT LEVEL", "<<RESTART>>", "BACK TO SELECT LEVEL", "ModernLevelPage"},
};

}  // namespace

// ---------------------------------------------------------------- top bar

void GamePage::SetTopBarText(eng::UIText* text, std::string_view value) { Set(text, value); }

void GamePage::SetTimePlay(int timePlay) { SetTopBarText(TextTime, std::to_string(timePlay)); }
void GamePage::SetScore(int score) { SetTopBarText(TextScore, std::to_string(score)); }
void GamePage::SetCoin(int coin) { SetTopBarText(TextCoin, std::to_string(coin)); }
void GamePage::SetLive(int live) { SetTopBarText(TextLive, std::to_string(live)); }

// Map 1, level 2 reads "1 - 2" in classic; the other modes leave the map out, so level 2 reads "Tr
// -2" or "Lv - 2".
void GamePage::SetTextMap(int map, int level) {
  switch (Mode()) {
    case kModeClassic: SetTopBarText(TextMap, std::to_string(map) + " - " + std::to_string(level)); break;
    case kModeTroll: SetTopBarText(TextMap, "Tr -" + std::to_string(level)); break;
    case kModeOther: SetTopBarText(TextMap, "Lv - " + std::to_string(level)); break;
    default: break;
  }
}

eng::Transform* GamePage::ScoreTextTransform() const { return TextScore ? &TextScore->transform() : nullptr; }
eng::Transform* GamePage::CoinTextTransform() const { return TextCoin ? &TextCoin->transform() : nullptr; }

const ModeLabels* LabelsOfMode(int mode) {
  // The range test holds only while the three modes have consecutive values.
  return mode >= kModeClassic && mode <= kModeOther ? &kLabels[mode - kModeClassic] : nullptr;
}

void GamePage::HidePausePopup() {
  if (PausePopup && PausePopup->ActiveSelf()) PausePopup->SetActive(false);
}

// ---------------------------------------------------------------- showing and pausing

void GamePage::ShowPage() {
  Show(GameoverPopop, false);
  Show(PausePopup, false);
  Show(CompletePopop, false);
  BasePage::ShowPage();
  ApplyModeCaptions();
  UpdateInfor();
}

void GamePage::ApplyModeCaptions() {
  if (const ModeLabels* labels = LabelsOfMode(Mode())) {
    if (ButtonHomeObj) ChangeButtonText(*ButtonHomeObj, labels->homeCaption);
    if (NewGameObj) ChangeButtonText(*NewGameObj, labels->newGameCaption);
  }
}

void GamePage::ButtonPauseClick() {
  PlayerController* hero = PlayerController::Instance;
  // Refused unless play is running, so a tap at another time shows no ad and leaves the time scale
  // alone.
  if (!hero || !hero->IsPlaying()) return;
  Base::ShowInters("pause_click");
  hero->PausePlay();
  SetTimeScale(0);
  Show(PausePopup, true);
  Click();
  if (const ModeLabels* labels = LabelsOfMode(Mode()); labels && TextButtonHomeInPause)
    TextButtonHomeInPause->text = labels->pauseHomeCaption;
}

void GamePage::ButtonContinueClick() {
  if (PlayerController* hero = PlayerController::Instance) hero->ResumePlay();
  SetTimeScale(1);
  Show(PausePopup, false);
  Click();
}

void GamePage::ButtonBackHomeFromPausePopup() {
  SetTimeScale(0);
  Click();
}

void GamePage::ButtonHomeInPauseClick() {
  const ModeLabels* labels = LabelsOfMode(Mode());
  // A failed page change returns before anything else is touched, so the game stays paused with
  // its panel up.
  if (!labels || !PageManager::Instance || !PageManager::Instance->ShowPage(labels->homePage, true)) return;
  // The pause panel stays under the hidden page; the next show of this page hides it.
  if (PlayerController* hero = PlayerController::Instance) {
    hero->ResetPlayer(false);
    // Undoes the 0 set by ButtonPauseClick, since leaving this way skips ButtonContinueClick.
    SetTimeScale(1);
    hero->gameObject().SetActive(false);
  } else {
    SetTimeScale(1);
  }
  if (GameMap::Instance) GameMap::Instance->ResetMap();
}

// ---------------------------------------------------------------- end panel

void GamePage::UpdateInfor() {
  ManagerController* mc = ManagerController::Instance;
  if (!mc) return;
  // Filling the panel also stops the play clock, so calling this in the middle of play has a side
  // effect.
  mc->StopCountTime();
  Set(TxtLumbro, "Lumbro\n1");
  char coins[32];
  // Pads to five digits: 42 coins read "X00042".
  std::snprintf(coins, sizeof coins, "X%05d", mc->Coin);
  Set(TxtCoin, coins);
  Set(TxtLive, std::to_string(mc->Live));
  const GameMap* map = GameMap::Instance;
  std::string first;
  switch (Mode()) {
    case kModeClassic: first = std::to_string(map->Map); break;
    case kModeTroll: first = "Troll "; break;
    case kModeOther: first = "Level "; break;
    default: break;
  }
  // Empty means no known mode: both world lines keep their old text. Classic map 1, level 2 gives
  // "World 1 - 2" on the one-line form.
  if (!first.empty()) {
    Set(TxtWorld, "World\n" + first + " - " + std::to_string(map->Level));
    Set(TxtBigWorld, "World " + first + " - " + std::to_string(map->Level));
  }
  Set(TxtTime, "Time " + std::to_string(mc->TimePlay));
}

void GamePage::ShowGameover() {
  if (PlayerController::Instance) PlayerController::Instance->gameObject().SetActive(false);
  ManagerController* mc = ManagerController::Instance;
  const int mode = Mode();
  if (mc && mc->Live <= 0) PlaySfx(&SoundController::GameOver);
  if (mode == kModeClassic && mc) {
    // Saved before Reset, and UpdateInfor comes later still, so with no lives left the panel shows
    // the values after Reset.
    mc->SaveGame();
    if (mc->Live <= 0) {
      mc->Reset();
      mc->CanShowAds = true;
      StartCoroutine(GameoverBanner(), "GameoverBanner");
    }
  } else if (mode == kModeTroll && mc && GameMap::Instance) {
    // Troll lives are stored per level: level 3 goes under "TrollLive3".
    eng::Preferences::Instance()->SetInt("TrollLive" + std::to_string(GameMap::Instance->Level), mc->Live);
  }
  if (NewGameObj) NewGameObj->SetActive(mode == kModeClassic);
  Show(ButtonContinue, true);
  if (ButtonContinue) ChangeButtonText(*ButtonContinue, mode == kModeClassic ? "CONTINUE>>" : "RESTART>>");
  UpdateInfor();
  if (GameoverPopop) GameoverPopop->SetActive(true);
}

bool GamePage::TouchButtonsCover(eng::Vec2 min, eng::Vec2 max, eng::Vec2 view) const {
  const ManagerController* mc = ManagerController::Instance;
  if (!PageCanvas || !TouchControls || !TouchControls->ActiveInHierarchy() || !mc || !mc->GameCamera) return false;
  eng::RenderView camera = mc->GameCamera->ViewFor(PageCanvas->WindowWidth(), PageCanvas->WindowHeight());
  // Only this copy of the view is moved; the real camera stays where it is.
  camera.center = view;
  const eng::Vec2 a = camera.ToScreen(min), b = camera.ToScreen(max);  // b is the top right: y runs down
  for (const eng::Transform* child : TouchControls->transform().Children()) {
    if (!child->gameObject().ActiveInHierarchy()) continue;
    const eng::RectF r = PageCanvas->ScreenRectOf(child->gameObject());
    // Two boxes overlap when each starts before the other ends on both axes; the strict signs mean
    // that touching edges do not count. A box with a (100, 300) and b (200, 200) overlaps a button
    // at (150, 250) of size 100 by 100.
    if (a.x < r.x + r.w && r.x < b.x && b.y < r.y + r.h && r.y < a.y) return true;
  }
  return false;
}

void GamePage::ShowLoadError(std::string_view /*message: already in the log*/) {
  if (PlayerController::Instance) PlayerController::Instance->gameObject().SetActive(false);
  UpdateInfor();
  // Must follow UpdateInfor, which writes the world name into the same text.
  if (TxtBigWorld) TxtBigWorld->text = "LEVEL NOT AVAILABLE";
  Show(NewGameObj, false);
  Show(ButtonContinue, false);
  Show(GameoverPopop, true);
}

// A coroutine, so ShowGameover can finish setting up the panel while the banner stays up for a
// second.
eng::Co GamePage::GameoverBanner() {
  if (ClassicGameover) ClassicGameover->SetActive(true);
  co_await eng::WaitForSeconds(1.0);
  if (ClassicGameover) ClassicGameover->SetActive(false);
}

void GamePage::ShowGameComplete() {
  GameMap* map = GameMap::Instance;
  ManagerController* mc = ManagerController::Instance;
  if (!map || !mc) return;
  GameEvents::Raise("complete");
  PlaySfx(&SoundController::LevelClear);
  Base::ShowInters("game_complete");
  // Moves the series on before the panel appears, which is why ButtonNewGame has to step back a
  // level.
  if (LevelProgress::Instance) LevelProgress::Instance->NextLevel();
  if (Base::instance) Base::instance->ShowRatePopup();
  if (Mode() == kModeClassic) {
    // Whole lots become lives and the rest is kept: a score of 32000 gives 2 lives and leaves
    // 2000, then 250 coins give 2 more and leave 50. Saving comes after, so the same points are
    // not paid out again.
    mc->Live += mc->Score / 15000;
    mc->Score %= 15000;
    mc->Live += mc->Coin / 100;
    mc->Coin %= 100;
    mc->SaveGame();
  }
  if (PlayerController::Instance) PlayerController::Instance->gameObject().SetActive(false);
  UpdateInfor();
  if (NewGameObj) {
    NewGameObj->SetActive(true);
    if (Mode() != kModeClassic) ChangeButtonText(*NewGameObj, "<<RESTART>>");
  }
  Show(ButtonContinue, true);
  if (ButtonContinue) ChangeButtonText(*ButtonContinue, Mode() == kModeClassic ? "CONTINUE>>" : "NEXT>>");
  if (GameoverPopop) GameoverPopop->SetActive(true);
}

// Starts whatever level GameMap holds at this moment, so callers change the level or reset the map
// first.
void GamePage::ButtonNext() {
  eng::Preferences::Instance()->SetInt("FirstRun", 1);
  Click();
  Show(GameoverPopop, false);
  if (GameMap::Instance) GameMap::Instance->Play();
}

void GamePage::ButtonNewGame() {
  const int mode = Mode();
  if (mode == kModeClassic) {
    if (ManagerController::Instance) ManagerController::Instance->Reset();
  } else if ((mode == kModeTroll || mode == kModeOther) && GameMap::Instance && GameMap::Instance->Level > 0) {
    GameMap::Instance->Level -= 1;  // the level just completed, played again
  }
  ButtonNext();
}

void GamePage::ButtonHome() {
  const ModeLabels* labels = LabelsOfMode(Mode());
  if (!labels || !PageManager::Instance || !PageManager::Instance->ShowPage(labels->homePage, true)) return;
  // Reached only if the page really changed; otherwise the hero and the end panel stay as they
  // were.
  if (PlayerController::Instance) PlayerController::Instance->ResetPlayer(false);
}

void ChangeButtonText(eng::GameObject& button, std::string_view text) {
  if (auto* label = button.GetComponentInChildren<eng::UIText>(true)) label->text.assign(text);
}

}  // namespace lumbro
