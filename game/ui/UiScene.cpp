/*
 * Builds the whole UI tree in code: a canvas with its PageManager, five pages under "Pages", and
 * popups next to them. Each builder makes its widgets through one shared UiKit, binds buttons to
 * methods of a page or of the hero, and stores pointers to the widgets that change later in the
 * page's fields. SoundController::Instance and GameMap::Instance are read during the build, so
 * they must exist by then to receive their pictures; if one is null, that wiring is skipped. The
 * mode page comes before the level grids because their back buttons call into it.
 */
#include "game/ui/UiScene.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/services/OpenOtherApp.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonScalePingPong.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/ContinuePopup.h"
#include "game/ui/GamePage.h"
#include "game/ui/HomePage.h"
#include "game/ui/LevelGridPage.h"
#include "game/ui/LevelItem.h"
#include "game/ui/PageManager.h"
#include "game/ui/Popups.h"
#include "game/ui/RatePopup.h"
#include "game/ui/SelectMode.h"
#include "game/ui/SoundController.h"
#include "game/ui/UiAnimator.h"
#include "game/ui/UiHelpers.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

using eng::Vec2;
constexpr Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1};

// The end panel's continue button takes the middle when the new-game button is hidden.
class EndPanelLayout final : public eng::Component {
 public:
  // Needs no per-frame hook; the work is done each time the panel is enabled.
  EndPanelLayout() : Component(eng::kHookNone) {}
  eng::GameObject* newGame = nullptr;
  eng::UIRect* next = nullptr;
  void OnEnable() override {
    // 165 mirrors the new-game button's -165. The choice is made on enabling, so the new-game
    // button must be shown or hidden before the panel opens. The null test covers an enable that
    // comes before BuildEndPanel has filled the fields.
    if (next && newGame) next->anchoredPosition.x = newGame->ActiveSelf() ? 165.f : 0.f;
  }
};

template <class Page>
Page& MakePage(UiKit& kit, eng::Transform& parent, std::string_view name) {
  // Alpha 0 makes Fill skip the picture, so a page is a bare full-size container. The CanvasGroup
  // goes on before the page component, which can therefore find it from its first hook on.
  eng::GameObject& go = kit.Fill(parent, name, {0, 0, 0, 0});
  go.AddComponent<eng::CanvasGroup>();
  return go.AddComponent<Page>();
}

/// A full-screen dim layer that swallows taps on what lies beneath (panels open over play).
eng::GameObject& Backdrop(UiKit& kit, eng::Transform& parent, std::string_view name) {
  return kit.Fill(parent, name, UiColours::Dim);
}

eng::UIText& Heading(UiKit& kit, eng::Transform& parent, std::string_view text, float y = -70) {
  return kit.Text(parent, "Heading", kTop, {0, y}, {900, 70}, 56, UiColours::Caption, text);
}

// Makes one of the two sound buttons and registers its image with the controller, which swaps the
// picture on a press. menu selects the field: the home page's button or the pause panel's.
void SoundToggle(UiKit& kit, eng::Transform& parent, std::string_view name, Vec2 anchor, Vec2 pos, bool menu) {
  eng::UIButton& button = kit.RoundButton(parent, name, anchor, pos, RoundIcon::SoundOn, 88);
  AddButtonEffect<ButtonMoveUp>(button, [] {
    // Looked up on each press instead of captured, so the handler holds no pointer to a controller
    // that may be gone.
    if (SoundController::Instance) SoundController::Instance->ButtonSoundClick();
  });
  SoundController* sound = SoundController::Instance;
  if (!sound) return;
  auto* image = button.gameObject().GetComponent<eng::UIImage>();
  (menu ? sound->SoundButton : sound->SoundPauseButton) = image;
  // Both toggles write these two fields with the same sprites, so it does not matter which is
  // built first.
  sound->OnSoundSprite = SheetSprite(kit.roundButton, static_cast<int>(RoundIcon::SoundOn));
  sound->OffSoundSprite = SheetSprite(kit.roundButton, static_cast<int>(RoundIcon::SoundOff));
}

// ---------------------------------------------------------------- title

HomePage& BuildHome(UiKit& kit, eng::Transform& pages) {
  HomePage& home = MakePage<HomePage>(kit, pages, "HomePage");
  eng::Transform& p = home.transform();
  kit.Image(p, "Title", kCentre, {0, 150}, {800, 240}, kit.title, 0, UiColours::Caption);
  // Without the sheet the image above is a plain box, so the name is written over it.
  if (!kit.title) kit.Text(p, "TitleText", kCentre, {0, 150}, {800, 200}, 150, UiColours::Caption, "LUMBRO");
  eng::UIButton& play = kit.WideButton(p, "ButtonPlay", kCentre, {0, -60}, "PLAY", WideStyle::Orange, {320, 96});
  play.preferredFocus = true;
  // home is itself a reference, so the capture refers to the component and not to a local of this
  // function; the handler stays valid as long as the page lives.
  AddButtonEffect<ButtonScaleOut>(play, [&home] { home.ButtonPlayClicked(); });
  play.gameObject().AddComponent<ButtonScalePingPong>();
  eng::UIButton& quit = kit.WideButton(p, "ButtonQuit", kCentre, {0, -180}, "QUIT", WideStyle::Grey);
  AddButtonEffect<ButtonScaleIn>(quit, [&home] { home.ButtonQuit(); });
  // The maker's other app; only this button ever opens it.
  eng::UIButton& more =
      kit.WideButton(p, "ButtonMoreGames", {0, 0}, {184, 64}, "MORE GAMES", WideStyle::Grey, {300, 72});
  auto& other = more.gameObject().AddComponent<OpenOtherApp>();
  AddButtonEffect<ButtonScaleIn>(more, [&other] { other.Open(); });
  SoundToggle(kit, p, "SoundButton", kTopRight, {-90, -70}, true);
  // The starting caption matches IsSoundOn, which starts out true; ButtonSoundClick rewrites it
  // from then on.
  if (SoundController::Instance)
    SoundController::Instance->soundText =
        &kit.Text(p, "SoundText", kTopRight, {-90, -136}, {170, 30}, 22, UiColours::Text, "SOUND ON");
  return home;
}

// ---------------------------------------------------------------- mode page

SelectMode& BuildModePage(UiKit& kit, eng::Transform& pages, eng::AssetStore* assets) {
  SelectMode& mode = MakePage<SelectMode>(kit, pages, "ModePage");
  eng::Transform& p = mode.transform();
  Heading(kit, p, "SELECT MODE");
  struct Choice {
    const char* name;
    const char* caption;
    float x;
    void (SelectMode::*click)();
  };
  const Choice choices[] = {{"ButtonClassicMode", "CLASSIC", -360, &SelectMode::ButtonClassicModeClick},
                            {"ButtonTrollMode", "TROLL", 0, &SelectMode::ButtonTrollModeClick},
                            {"ButtonOtherMode", "OTHER MAPS", 380, &SelectMode::ButtonOtherModeClick}};
  // i is at once the position in buttonTransform and earlyTaps, the sprite index in kit.modes and
  // the number given to EarlyTap, so reordering choices means reordering the sheet as well.
  for (int i = 0; i < 3; ++i) {
    const Choice& c = choices[i];
    eng::GameObject& card = kit.Panel(p, c.name, kCentre, {c.x, 60}, {300, 250});
    kit.Image(card.transform(), "Picture", kCentre, {0, 24}, {256, 160}, kit.modes, i, {0.3f, 0.5f, 0.8f, 1});
    kit.Text(card.transform(), "Text", {0.5f, 0}, {0, 34}, {280, 44}, 36, UiColours::Caption, c.caption);
    auto& button = card.AddComponent<eng::UIButton>();
    // The card starts locked; taps made before it opens go to the early button laid over it.
    button.interactable = false;
    if (i == 0) button.preferredFocus = true;
    SelectMode* m = &mode;
    auto click = c.click;
    AddButtonEffect<ButtonScaleOut>(button, [m, click] { (m->*click)(); });
    mode.buttonTransform.push_back(&card.transform());
    // Over the card, only while it is not yet live: keeps a tap for the moment it opens.
    eng::GameObject& early = kit.Object(card.transform(), std::string(c.name) + "Early", kCentre, {0, 0}, {300, 250});
    auto& keep = early.AddComponent<eng::UIButton>();
    // Keeps keyboard and pad focus on the cards themselves rather than on these invisible covers.
    keep.navigable = false;
    // i is captured by value, because the loop variable is gone by the time of a tap.
    keep.onClick = [m, i] { m->EarlyTap(i); };
    mode.earlyTaps.push_back(&early);
  }
  // Has to follow the loop, which fills the button and early-tap lists.
  mode.ShowLive(false);
  // Has no sheet of its own: the animator supplies the sprite. White as the fallback colour means
  // those frames are shown untinted.
  eng::GameObject& hero = kit.Image(p, "Hero", kCentre, {-848, -215}, {92, 160}, nullptr, 0, {1, 1, 1, 1});
  auto& anim = hero.AddComponent<UiAnimator>();
  // Must come before Play, which searches set at once and would otherwise be left without a clip.
  if (assets) anim.set = assets->LoadAnimations("Hero/big");
  // The hero is only a picture, so taps go through it.
  hero.GetComponent<eng::UIImage>()->raycastTarget = false;
  anim.Play("nghi", true);
  mode.playerTransform = &hero.transform();
  eng::UIButton& back = kit.RoundButton(p, "ButtonBack", kTopLeft, {70, -70}, RoundIcon::Back);
  AddButtonEffect<ButtonMoveLeft>(back, [&mode] { mode.ButtonBackHome(); });
  return mode;
}

// ---------------------------------------------------------------- level grids

template <class Page, class Item>
Page& BuildGrid(UiKit& kit, eng::Transform& pages, std::string_view name, std::string_view heading, int levels,
                int columns, int perScreen, SelectMode& mode, void (SelectMode::*back)()) {
  Page& page = MakePage<Page>(kit, pages, name);
  eng::Transform& p = page.transform();
  Heading(kit, p, heading);
  // Rounds up to whole rows and counts one screen at most: 12 levels in 5 columns give (12 + 4) /
  // 5 = 3 rows, and 40 in 10 columns give 4.
  const int rows = (std::min(levels, perScreen) + columns - 1) / columns;
  constexpr float kStep = 116, kItem = 100;
  eng::GameObject& grid = kit.Object(p, "PannelContain", kCentre, {0, -20}, {columns * kStep, rows * kStep});
  for (int i = 0; i < levels; ++i) {
    // Items of different screens share the same places: at 40 per screen, level 41 (i = 40) lands
    // on slot 0, right over level 1. Only one screen's items may therefore be visible at a time.
    const int slot = i % perScreen;
    // Centres the grid on its parent. With 10 columns slot 0 lies at -4.5 * 116 = -522 and slot 9
    // at 522; with 4 rows the top one is at 1.5 * 116 = 174, since y points up.
    const float x = (static_cast<float>(slot % columns) - (columns - 1) / 2.f) * kStep;
    const float y = ((rows - 1) / 2.f - static_cast<float>(slot / columns)) * kStep;
    eng::GameObject& item = kit.Image(grid.transform(), "Level " + std::to_string(i + 1), kCentre, {x, y},
                                      {kItem, kItem}, nullptr, 0, {0.3f, 0.3f, 0.3f, 1});
    kit.Text(item.transform(), "Number", kCentre, {0, 2}, {kItem, kItem * 0.6f}, 44, UiColours::Text, "");
    auto& button = item.AddComponent<eng::UIButton>();
    if (i == 0) button.preferredFocus = true;
    // Only the press effect is attached here, no action.
    AddButtonEffect<ButtonScaleIn>(button, nullptr);
    // Added last, so the number text and the button already exist when the item component starts.
    item.AddComponent<Item>();
  }
  page.PannelContain = &grid.transform();
  page.ItemsPerScreen = perScreen;
  eng::UIButton& backButton = kit.RoundButton(p, "ButtonBack", kTopLeft, {70, -70}, RoundIcon::Back);
  SelectMode* m = &mode;
  // back is a pointer to a SelectMode method, which lets both grids share this builder and still
  // return through their own handler.
  AddButtonEffect<ButtonMoveLeft>(backButton, [m, back] { (m->*back)(); });
  // A list that fits on one screen gets no arrows, and the page's two arrow fields are not set
  // here.
  if (levels > perScreen) {
    Page* pg = &page;
    // Under the grid, where they stay clear of its items on every screen shape.
    eng::UIButton& prev = kit.RoundButton(p, "ButtonPrevPage", {0.5f, 0}, {-80, 56}, RoundIcon::Back, 80);
    AddButtonEffect<ButtonMoveLeft>(prev, [pg] { pg->ShowScreen(pg->Screen() - 1); });
    eng::UIButton& next = kit.RoundButton(p, "ButtonNextPage", {0.5f, 0}, {80, 56}, RoundIcon::Resume, 80);
    AddButtonEffect<ButtonMoveRight>(next, [pg] { pg->ShowScreen(pg->Screen() + 1); });
    page.ButtonPrevPage = &prev.gameObject();
    page.ButtonNextPage = &next.gameObject();
  }
  return page;
}

// ---------------------------------------------------------------- game page

void BuildTopBar(UiKit& kit, eng::Transform& root, GamePage& page) {
  // The columns sit at fractions of the 1100 width: 0.10 is 110 from the left edge, 0.30 is 330,
  // and so on in steps of 220. The texts are 220 wide, so neighbours touch but do not overlap.
  eng::GameObject& bar = kit.Object(root, "TopBar", kTop, {40, -42}, {1100, 84});
  struct Slot {
    const char* caption;
    const char* name;
    float x;
    eng::UIText* GamePage::*field;
  };
  const Slot slots[] = {{"SCORE", "TextScore", 0.10f, &GamePage::TextScore},
                        {"COINS", "TextCoin", 0.30f, &GamePage::TextCoin},
                        {"WORLD", "TextMap", 0.50f, &GamePage::TextMap},
                        {"TIME", "TextTime", 0.70f, &GamePage::TextTime},
                        {"LIVES", "TextLive", 0.90f, &GamePage::TextLive}};
  for (const Slot& s : slots) {
    // Every text has an ink rim (UiKit::Text), so it reads over white clouds and dark caves alike.
    kit.Text(bar.transform(), std::string(s.name) + "Caption", {s.x, 0.5f}, {0, 18}, {220, 34}, 26, UiColours::Caption,
             s.caption);
    eng::UIText& value = kit.Text(bar.transform(), s.name, {s.x, 0.5f}, {0, -18}, {220, 40}, 34, UiColours::Text, "0");
    // The pointer to member ties each slot to its GamePage field, so a new counter needs only a
    // new table row.
    page.*(s.field) = &value;
  }
  kit.Image(bar.transform(), "CoinIcon", {0.30f, 0.5f}, {-80, -18}, {34, 34}, kit.icons, 0, {1, 0.85f, 0.2f, 1});
  page.LiveBg = &kit.Image(bar.transform(), "LiveBg", {0.90f, 0.5f}, {-70, -18}, {34, 34}, kit.icons, 1, {1, 1, 1, 1});
  // Needs TextMap, which the loop above has just set.
  page.SetTopBarText(page.TextMap, "1 - 1");
  eng::UIButton& pause = kit.RoundButton(root, "ButtonPause", kTopLeft, {60, -50}, RoundIcon::Pause, 80);
  pause.navigable = false;  // in play the arrows run; Escape or the pad's B pause
  GamePage* pg = &page;
  AddButtonEffect<ButtonMoveDown>(pause, [pg] { pg->ButtonPauseClick(); });
}

void BuildControls(UiKit& kit, eng::Transform& root, GamePage& page, PlayerController& hero) {
  eng::GameObject& controls = kit.Fill(root, "Controls", {0, 0, 0, 0});
  page.TouchControls = &controls;
  // Makes one touch button, with sprite as its index in the controls sheet. It captures by
  // reference, which is fine because it is called only within this function.
  auto control = [&](std::string_view name, Vec2 anchor, Vec2 pos, int sprite, eng::Color fallback) -> eng::UIButton& {
    eng::GameObject& go = kit.Image(controls.transform(), name, anchor, pos, {124, 124}, kit.buttons, sprite, fallback);
    // With art the button is white at 75 percent alpha; without it the fallback keeps its own,
    // lower alpha.
    if (kit.buttons) go.GetComponent<eng::UIImage>()->color = {1, 1, 1, 0.75f};
    auto& button = go.AddComponent<eng::UIButton>();
    button.navigable = false;
    return button;
  };
  eng::UIButton& left = control("ButtonLeft", {0, 0}, {90, 84}, 0, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& right = control("ButtonRight", {0, 0}, {230, 84}, 1, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& down = control("ButtonDown", {0, 0}, {160, 210}, 2, {0.2f, 0.2f, 0.2f, 0.4f});
  eng::UIButton& jump = control("ButtonJump", {1, 0}, {-90, 84}, 3, {0.2f, 0.5f, 0.2f, 0.4f});
  eng::UIButton& fire = control("ButtonFire", {1, 0}, {-230, 84}, 4, {0.6f, 0.2f, 0.1f, 0.4f});
  // The handlers below keep this bare pointer, so the hero must outlive the buttons.
  PlayerController* h = &hero;
  left.onPress = [h] { h->ButtonLeftEnter(); };
  // Press and release come in pairs, so a direction lasts as long as the finger stays down;
  // dropping the release would leave the hero without the matching exit call.
  left.onRelease = [h] { h->ButtonLeftExit(); };
  right.onPress = [h] { h->ButtonRightEnter(); };
  right.onRelease = [h] { h->ButtonRightExit(); };
  down.onPress = [h] { h->ButtonDownEnter(); };
  down.onRelease = [h] { h->ButtonDownExit(); };
  jump.onPress = [h] { h->ButtonJumpEnter(); };
  jump.onRelease = [h] { h->ButtonJumpExit(); };
  // Fire acts on the press alone and has no release call.
  fire.onPress = [h] { h->ButtonFireEnter(); };
  hero.btnAttack = &fire.gameObject();
  // Replaces the colour set in control(), so it has to come after the button is made.
  SetTint(fire.gameObject(), {1, 1, 1, 0.7f});
}

void BuildPausePanel(UiKit& kit, eng::Transform& root, GamePage& page) {
  eng::GameObject& popup = Backdrop(kit, root, "PausePopup");
  eng::GameObject& panel = kit.Panel(popup.transform(), "Panel", kCentre, {0, 0}, {640, 480});
  eng::Transform& p = panel.transform();
  kit.Text(p, "Heading", kTop, {0, -60}, {600, 60}, 52, UiColours::Caption, "PAUSED");
  GamePage* pg = &page;
  eng::UIButton& resume = kit.WideButton(p, "ButtonResume", kCentre, {0, 56}, "RESUME", WideStyle::Teal, {460, 80});
  resume.preferredFocus = true;
  AddButtonEffect<ButtonScaleOut>(resume, [pg] { pg->ButtonContinueClick(); });
  eng::UIButton& home =
      kit.WideButton(p, "ButtonHomeInPause", kCentre, {0, -44}, "BACK TO SELECT MODE", WideStyle::Orange, {460, 80});
  // Finds the caption text that WideButton put in a child; the page keeps it so the wording can be
  // changed later.
  page.TextButtonHomeInPause = home.gameObject().GetComponentInChildren<eng::UIText>(true);
  // WideButton would use 80 * 0.4 = 32; the smaller size suits this long caption.
  page.TextButtonHomeInPause->fontSize = 28;
  AddButtonEffect<ButtonScaleOut>(home, [pg] { pg->ButtonHomeInPauseClick(); });
  SoundToggle(kit, p, "SoundPauseButton", {0.5f, 0}, {0, 70}, false);
  page.PausePopup = &popup;
  // Hidden only once it is fully built and the page holds its pointer.
  popup.SetActive(false);
}

void BuildEndPanel(UiKit& kit, eng::Transform& root, GamePage& page) {
  eng::GameObject& popup = Backdrop(kit, root, "GameoverPopop");
  eng::GameObject& panel = kit.Panel(popup.transform(), "Panel", kCentre, {0, 10}, {700, 470});
  eng::Transform& p = panel.transform();
  page.TxtBigWorld = &kit.Text(p, "TxtBigWorld", kTop, {0, -56}, {660, 60}, 46, UiColours::Caption, "");
  page.TxtLumbro = &kit.Text(p, "TxtLumbro", kCentre, {-220, 90}, {200, 80}, 30, UiColours::Text, "");
  page.TxtWorld = &kit.Text(p, "TxtWorld", kCentre, {0, 90}, {220, 80}, 30, UiColours::Text, "");
  page.TxtTime = &kit.Text(p, "TxtTime", kCentre, {220, 90}, {200, 80}, 30, UiColours::Text, "");
  kit.Image(p, "CoinIcon", kCentre, {-210, 10}, {40, 40}, kit.icons, 0, {1, 0.85f, 0.2f, 1});
  page.TxtCoin = &kit.Text(p, "TxtCoin", kCentre, {-100, 10}, {200, 44}, 34, UiColours::Text, "");
  kit.Image(p, "LiveIcon", kCentre, {90, 10}, {40, 40}, kit.icons, 1, {1, 1, 1, 1});
  page.TxtLive = &kit.Text(p, "TxtLive", kCentre, {170, 10}, {120, 44}, 34, UiColours::Text, "");
  GamePage* pg = &page;
  // The pair is 310 wide at -165 and 165, spanning -320 to -10 and 10 to 320, which leaves a gap
  // of 20 between them.
  eng::UIButton& newGame =
      kit.WideButton(p, "NewGameObj", {0.5f, 0}, {-165, 150}, "<<NEW GAME>>", WideStyle::Teal, {310, 80});
  AddButtonEffect<ButtonColorChange>(newGame, [pg] { pg->ButtonNewGame(); });
  eng::UIButton& next =
      kit.WideButton(p, "ButtonContinue", {0.5f, 0}, {165, 150}, "CONTINUE>>", WideStyle::Orange, {310, 80});
  next.preferredFocus = true;
  AddButtonEffect<ButtonColorChange>(next, [pg] { pg->ButtonNext(); });
  eng::UIButton& home =
      kit.WideButton(p, "ButtonHomeObj", {0.5f, 0}, {0, 56}, "<<SELECT MODE", WideStyle::Grey, {340, 72});
  AddButtonEffect<ButtonColorChange>(home, [pg] { pg->ButtonHome(); });
  page.NewGameObj = &newGame.gameObject();
  page.ButtonContinue = &next.gameObject();
  page.ButtonHomeObj = &home.gameObject();
  page.GameoverPopop = &popup;
  // Sits on the popup itself, so showing the popup is what enables it and places the continue
  // button.
  auto& layout = popup.AddComponent<EndPanelLayout>();
  layout.newGame = &newGame.gameObject();
  layout.next = next.gameObject().GetComponent<eng::UIRect>();
  popup.SetActive(false);

  // A child of the page, not of the end panel, so it can be shown without that panel.
  eng::GameObject& banner =
      kit.Image(root, "ClassicGameover", kCentre, {0, 0}, {1280, 256}, kit.banner, 0, {0, 0, 0, 0.85f}, false);
  kit.Text(banner.transform(), "Text", kCentre, {0, 0}, {1200, 120}, 96, {0.95f, 0.3f, 0.2f, 1}, "GAME OVER");
  page.ClassicGameover = &banner;
  banner.SetActive(false);
}

// Assembles the play screen. Each helper fills its own share of the GamePage fields, and BuildUi
// relies on the panel pointers being set when this returns.
GamePage& BuildGamePage(UiKit& kit, eng::Transform& pages, eng::Canvas& canvas, PlayerController& hero) {
  GamePage& page = MakePage<GamePage>(kit, pages, "GamePage");
  page.PageCanvas = &canvas;
  eng::Transform& root = page.transform();
  BuildTopBar(kit, root, page);
  BuildControls(kit, root, page, hero);
  BuildPausePanel(kit, root, page);
  page.ContinuePopup = &BuildContinuePopup(kit, root);
  BuildEndPanel(kit, root, page);
  return page;
}

}  // namespace

UiWorld BuildUi(eng::Scene& scene, eng::AssetStore* assets, PlayerController& hero, std::string_view startPage) {
  // The kit lives only during the build: the handlers bound here capture pages, the hero or other
  // components, never the kit.
  UiKit kit = UiKit::Load(scene, assets);
  eng::GameObject& root = scene.CreateObject("Canvas");
  auto& canvas = root.AddComponent<eng::Canvas>();
  auto& manager = root.AddComponent<PageManager>();
  manager.canvas = &canvas;
  eng::GameObject& pages = kit.Fill(root.transform(), "Pages", {0, 0, 0, 0});

  UiWorld ui;
  ui.pages = &manager;
  ui.home = &BuildHome(kit, pages.transform());
  ui.mode = &BuildModePage(kit, pages.transform(), assets);
  ui.troll = &BuildGrid<SelectTrollLevel, TrollLevelItem>(kit, pages.transform(), "TrollLevelPage", "TROLL LEVELS",
                                                          SelectTrollLevel::kLevels, 5, 40, *ui.mode,
                                                          &SelectMode::ButtonTrollMapBackSelectMode);
  ui.other = &BuildGrid<SelectOtherLevel, OtherLevelItem>(kit, pages.transform(), "ModernLevelPage", "OTHER MAPS",
                                                          SelectOtherLevel::kLevels, 10, 40, *ui.mode,
                                                          &SelectMode::ButtonOtherMapBackSelectMode);
  ui.game = &BuildGamePage(kit, pages.transform(), canvas, hero);
  // The list is in place before a page is looked up by name.
  manager.Pages = {ui.home, ui.mode, ui.troll, ui.other, ui.game};
  manager.CurPage = manager.Find(startPage);
  // An unknown start name falls back to the home page, so CurPage is not null afterwards.
  if (!manager.CurPage) manager.CurPage = ui.home;

  if (GameMap* map = GameMap::Instance) {
    map->UnLockLevelImg = SheetSprite(kit.levelItem, 0);
    map->LockLevelImg = SheetSprite(kit.levelItem, 1);
  }
  // The popups hang on the canvas root, not on a page, so hiding a page does not hide them.
  ui.rate = &BuildRatePopup(kit, root.transform());
  BuildPopupViewAds(kit, root.transform());

  GamePage& g = *ui.game;
  // These pointers are dereferenced without a test; BuildGamePage and BuildRatePopup must have run
  // first.
  for (eng::GameObject* panel :
       {g.PausePopup, &g.ContinuePopup->gameObject(), g.GameoverPopop, g.ClassicGameover, &ui.rate->gameObject()})
    manager.AddPanel(*panel);
  // Found by its object name, so renaming the popup in its builder would silently leave it out of
  // the manager's panels.
  if (eng::Transform* viewAds = root.transform().Find("PopupViewAds")) manager.AddPanel(viewAds->gameObject());
  return ui;
}

}  // namespace lumbro
