#include "game/ui/GamePage.h"

#include <cstdio>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/UiHelpers.h"

namespace lumbro {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const eng::Color kTextColour{1, 1, 1, 1};
const eng::Color kCaptionColour{1.f, 0.86f, 0.45f, 1};
const eng::Color kShadow{0.1f, 0.12f, 0.25f, 0.9f};

void Set(eng::UIText* text, std::string_view value) {
  if (text) text->text.assign(value);
}

int Mode() { return GameMap::Instance ? GameMap::Instance->Mode : kModeNone; }

}  // namespace

// ---------------------------------------------------------------- top bar

void GamePage::SetTopBarText(eng::UIText* text, std::string_view value) {
  Set(text, value);
  for (auto& [main, shadow] : Shadows)
    if (main == text) Set(shadow, value);
}

void GamePage::SetTimePlay(int timePlay) { SetTopBarText(TextTime, std::to_string(timePlay)); }
void GamePage::SetScore(int score) { SetTopBarText(TextScore, std::to_string(score)); }
void GamePage::SetCoin(int coin) { SetTopBarText(TextCoin, std::to_string(coin)); }
void GamePage::SetLive(int live) { SetTopBarText(TextLive, std::to_string(live)); }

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

void GamePage::HidePausePopup() {
  if (PausePopup && PausePopup->ActiveSelf()) PausePopup->SetActive(false);
}

// ---------------------------------------------------------------- end panel

void GamePage::UpdateInfor() {
  ManagerController* mc = ManagerController::Instance;
  if (!mc) return;
  mc->StopCountTime();
  Set(TxtLumbro, "Lumbro\n1");
  char coins[32];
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
  if (mode == kModeClassic && mc) {
    mc->SaveGame();
    if (mc->Live <= 0) {
      mc->Reset();
      mc->CanShowAds = true;
      StartCoroutine(GameoverBanner(), "GameoverBanner");
    }
  } else if (mode == kModeTroll && mc && GameMap::Instance) {
    eng::Preferences::Instance()->SetInt("TrollLive" + std::to_string(GameMap::Instance->Level), mc->Live);
  }
  if (NewGameObj) NewGameObj->SetActive(mode == kModeClassic);
  if (ButtonContinue) ChangeButtonText(*ButtonContinue, mode == kModeClassic ? "CONTINUE>>" : "RESTART>>");
  UpdateInfor();
  if (GameoverPopop) GameoverPopop->SetActive(true);
}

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
  map->NextLevel();
  if (Mode() == kModeClassic) {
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
  if (ButtonContinue) ChangeButtonText(*ButtonContinue, Mode() == kModeClassic ? "CONTINUE>>" : "NEXT>>");
  if (GameoverPopop) GameoverPopop->SetActive(true);
}

void GamePage::ButtonNext() {
  eng::Preferences::Instance()->SetInt("FirstRun", 1);
  if (GameoverPopop) GameoverPopop->SetActive(false);
  if (GameMap::Instance) GameMap::Instance->Play();
}

// ---------------------------------------------------------------- canvas

void GamePage::HandlePointers(const std::vector<eng::PointerEvent>& pointers, int width, int height) {
  if (PageCanvas) PageCanvas->HandlePointers(pointers, width, height);
}

void GamePage::Tap(std::string_view buttonName) {
  if (PageCanvas) PageCanvas->Tap(buttonName);
}

void GamePage::DrawUi(eng::Graphics& graphics) {
  if (PageCanvas) PageCanvas->Draw(graphics);
}

void ChangeButtonText(eng::GameObject& button, std::string_view text) {
  if (auto* label = button.GetComponentInChildren<eng::UIText>(true)) label->text.assign(text);
}

// ---------------------------------------------------------------- building

namespace {

struct PageBuilder {
  eng::Scene& scene;
  const eng::Font* font;
  const eng::SpriteSheet* buttons;
  const eng::SpriteSheet* icons;

  eng::UIText& Text(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                    float fontSize, eng::Color colour, std::string_view value) {
    eng::GameObject& go = UiObject(scene, parent, name, anchor, pos, size);
    auto& text = go.AddComponent<eng::UIText>();
    text.font = font;
    text.fontSize = fontSize;
    text.color = colour;
    text.text.assign(value);
    text.text.reserve(24);  // top-bar numbers change without allocating
    return text;
  }
  eng::GameObject& Image(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                         const eng::SpriteSheet* sheet, int sprite, eng::Color colour) {
    eng::GameObject& go = UiObject(scene, parent, name, anchor, pos, size);
    auto& image = go.AddComponent<eng::UIImage>();
    image.color = colour;
    if (sheet && sprite < sheet->Count()) image.sprite = &sheet->sprites[static_cast<size_t>(sprite)];
    image.preserveAspect = true;
    return go;
  }
  // A touch control: held by a finger (press and release), several at once.
  eng::UIButton& Control(eng::Transform& parent, std::string_view name, eng::Vec2 anchor, eng::Vec2 pos, int sprite,
                         eng::Color fallback) {
    eng::GameObject& go = Image(parent, name, anchor, pos, {124, 124}, buttons, sprite,
                                buttons ? eng::Color{1, 1, 1, 0.75f} : fallback);
    return go.AddComponent<eng::UIButton>();
  }
};

void BuildTopBar(PageBuilder& b, eng::Transform& root, GamePage& page) {
  eng::GameObject& bar = UiObject(b.scene, root, "TopBar", {0.5f, 1}, {0, -42}, {1240, 84});
  struct Slot { const char* caption; const char* name; float x; eng::UIText* GamePage::*field; };
  const Slot slots[] = {
      {"SCORE", "TextScore", 0.10f, &GamePage::TextScore}, {"COINS", "TextCoin", 0.30f, &GamePage::TextCoin},
      {"WORLD", "TextMap", 0.50f, &GamePage::TextMap},     {"TIME", "TextTime", 0.70f, &GamePage::TextTime},
      {"LIVES", "TextLive", 0.90f, &GamePage::TextLive}};
  for (const Slot& s : slots) {
    // A dark copy under each text keeps it readable over white clouds.
    b.Text(bar.transform(), std::string(s.name) + "CaptionShadow", {s.x, 0.5f}, {2, 16}, {220, 34}, 26, kShadow, s.caption);
    b.Text(bar.transform(), std::string(s.name) + "Caption", {s.x, 0.5f}, {0, 18}, {220, 34}, 26, kCaptionColour, s.caption);
    eng::UIText& shadow = b.Text(bar.transform(), std::string(s.name) + "Shadow", {s.x, 0.5f}, {2, -20}, {220, 40}, 34, kShadow, "0");
    eng::UIText& value = b.Text(bar.transform(), s.name, {s.x, 0.5f}, {0, -18}, {220, 40}, 34, kTextColour, "0");
    page.*(s.field) = &value;
    page.Shadows.push_back({&value, &shadow});
  }
  b.Image(bar.transform(), "CoinIcon", {0.30f, 0.5f}, {-80, -18}, {34, 34}, b.icons, 0, {1, 0.85f, 0.2f, 1});
  page.LiveBg = &b.Image(bar.transform(), "LiveBg", {0.90f, 0.5f}, {-70, -18}, {34, 34}, b.icons, 1, {1, 1, 1, 1});
  page.SetTopBarText(page.TextMap, "1 - 1");
}

void BuildControls(PageBuilder& b, eng::Transform& root, PlayerController& hero) {
  eng::GameObject& controls = UiObject(b.scene, root, "Controls", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  controls.GetComponent<eng::UIRect>()->Stretch();
  eng::UIButton& left = b.Control(controls.transform(), "ButtonLeft", {0, 0}, {90, 84}, 0, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& right = b.Control(controls.transform(), "ButtonRight", {0, 0}, {230, 84}, 1, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& down = b.Control(controls.transform(), "ButtonDown", {0, 0}, {160, 210}, 2, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& jump = b.Control(controls.transform(), "ButtonJump", {1, 0}, {-90, 84}, 3, {0.2f, 0.5f, 0.2f, 0.4f});
  eng::UIButton& fire = b.Control(controls.transform(), "ButtonFire", {1, 0}, {-230, 84}, 4, {0.6f, 0.2f, 0.1f, 0.4f});
  PlayerController* h = &hero;
  left.onPress = [h] { h->ButtonLeftEnter(); };
  left.onRelease = [h] { h->ButtonLeftExit(); };
  right.onPress = [h] { h->ButtonRightEnter(); };
  right.onRelease = [h] { h->ButtonRightExit(); };
  down.onPress = [h] { h->ButtonDownEnter(); };
  down.onRelease = [h] { h->ButtonDownExit(); };
  jump.onPress = [h] { h->ButtonJumpEnter(); };
  jump.onRelease = [h] { h->ButtonJumpExit(); };
  fire.onPress = [h] { h->ButtonFireEnter(); };
  hero.btnAttack = &fire.gameObject();
  SetTint(fire.gameObject(), {1, 1, 1, 0.7f});
}

void BuildEndPanel(PageBuilder& b, eng::Transform& root, GamePage& page) {
  eng::GameObject& panel = b.Image(root, "GameoverPopop", {0.5f, 0.5f}, {0, 0}, {640, 420}, nullptr, 0,
                                   {0.08f, 0.1f, 0.2f, 0.92f});
  panel.GetComponent<eng::UIImage>()->preserveAspect = false;
  eng::Transform& p = panel.transform();
  page.TxtBigWorld = &b.Text(p, "TxtBigWorld", {0.5f, 1}, {0, -60}, {600, 56}, 44, kCaptionColour, "");
  page.TxtWorld = &b.Text(p, "TxtWorld", {0.5f, 1}, {0, -60}, {600, 56}, 1, {0, 0, 0, 0}, "");
  page.TxtLumbro = &b.Text(p, "TxtLumbro", {0.5f, 1}, {0, -60}, {600, 56}, 1, {0, 0, 0, 0}, "");
  page.TxtCoin = &b.Text(p, "TxtCoin", {0.5f, 0.5f}, {-140, 40}, {260, 44}, 34, kTextColour, "");
  page.TxtLive = &b.Text(p, "TxtLive", {0.5f, 0.5f}, {140, 40}, {260, 44}, 34, kTextColour, "");
  page.TxtTime = &b.Text(p, "TxtTime", {0.5f, 0.5f}, {0, -10}, {400, 44}, 30, kTextColour, "");
  auto button = [&](const char* name, eng::Vec2 pos, const char* caption) -> eng::UIButton& {
    eng::GameObject& go = b.Image(p, name, {0.5f, 0}, pos, {280, 64}, nullptr, 0, {0.95f, 0.55f, 0.15f, 1});
    go.GetComponent<eng::UIImage>()->preserveAspect = false;
    b.Text(go.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {270, 56}, 30, kTextColour, caption);
    return go.AddComponent<eng::UIButton>();
  };
  eng::UIButton& next = button("ButtonContinue", {150, 60}, "CONTINUE>>");
  eng::UIButton& newGame = button("NewGameObj", {-150, 60}, "<<NEW GAME>>");
  GamePage* page_ = &page;
  next.onClick = [page_] { page_->ButtonNext(); };
  newGame.onClick = [page_] {
    if (ManagerController::Instance) ManagerController::Instance->Reset();
    page_->ButtonNext();
  };
  page.ButtonContinue = &next.gameObject();
  page.NewGameObj = &newGame.gameObject();
  page.GameoverPopop = &panel;
  panel.SetActive(false);

  eng::GameObject& banner = b.Image(root, "ClassicGameover", {0.5f, 0.5f}, {0, 0}, {1280, 200}, nullptr, 0, {0, 0, 0, 0.85f});
  banner.GetComponent<eng::UIImage>()->preserveAspect = false;
  b.Text(banner.transform(), "Text", {0.5f, 0.5f}, {0, 0}, {1200, 120}, 96, {0.95f, 0.3f, 0.2f, 1}, "GAME OVER");
  page.ClassicGameover = &banner;
  banner.SetActive(false);
}

}  // namespace

GamePage& BuildGamePage(eng::Scene& scene, eng::AssetStore* assets, PlayerController& hero) {
  eng::GameObject& root = scene.CreateObject("GamePage");
  auto& canvas = root.AddComponent<eng::Canvas>();
  auto& page = root.AddComponent<GamePage>();
  page.PageCanvas = &canvas;
  PageBuilder b{scene, assets ? assets->LoadFont(kFontPath, 48) : nullptr,
                assets ? assets->LoadSheet("UI/buttons") : nullptr, assets ? assets->LoadSheet("UI/icons") : nullptr};
  BuildTopBar(b, root.transform(), page);
  BuildControls(b, root.transform(), hero);
  BuildEndPanel(b, root.transform(), page);
  return page;
}

}  // namespace lumbro
