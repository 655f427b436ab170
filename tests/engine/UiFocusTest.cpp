// Driving the canvas with arrows and Enter: moving the focus across the shapes our screens use,
// which buttons it may land on, pressing through it, and a focus whose button goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "tests/engine/CanvasFixture.h"

using namespace eng;

namespace {

constexpr Vec2 kLeft{-1, 0}, kRight{1, 0}, kUp{0, 1}, kDown{0, -1};

class UiFocus : public test::CanvasFixture {
 protected:
  // The level screen: a Back button in the corner over 5 columns of level items, the last row short.
  void LevelGrid(GameObject* page = nullptr) {
    Button("Back", 20, 10, 80, 60, page);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < (row < 2 ? 5 : 3); ++col)
        Button("L" + std::to_string(row) + std::to_string(col), 140.f + 220.f * col, 100.f + 160.f * row, 100, 100,
               page);
  }
  std::string FocusName() const {
    const UIButton* f = canvas.Focused();
    return f ? f->gameObject().Name() : "none";
  }
  void Focus(const std::string& name) {
    canvas.SetFocus(canvas.FindButton(name));
    ASSERT_EQ(FocusName(), name);
  }
};

using Log = std::vector<std::string>;

std::string Dir(Vec2 d) { return d == kLeft ? "left" : d == kRight ? "right" : d == kUp ? "up" : "down"; }

}  // namespace

TEST_F(UiFocus, ArrowsFollowTheLinesOfEachScreen) {
  GameObject& levels = At("Levels", 0, 0, 1280, 720);
  LevelGrid(&levels);
  // The mode page: a column of wide buttons over the end panel's row.
  GameObject& mode = At("Mode", 0, 0, 1280, 720);
  Button("Play", 520, 120, 240, 80, &mode);
  Button("Options", 520, 240, 240, 80, &mode);
  Button("Quit", 520, 360, 240, 80, &mode);
  Button("NewGame", 480, 560, 120, 80, &mode);
  Button("Continue", 680, 560, 120, 80, &mode);
  // The pause panel: Home well below Resume, small sound toggles nearer, off to the sides.
  GameObject& pause = At("Pause", 0, 0, 1280, 720);
  Button("Resume", 540, 200, 200, 80, &pause);
  Button("Home", 540, 440, 200, 80, &pause);
  Button("Sound", 400, 280, 60, 60, &pause);
  Button("Music", 790, 320, 60, 60, &pause);

  const struct {
    GameObject* screen;
    const char* from;
    Vec2 dir;
    const char* to;
  } table[] = {
      {&levels, "L00", kRight, "L01"},
      {&levels, "L01", kLeft, "L00"},
      {&levels, "L03", kRight, "L04"},
      {&levels, "L00", kDown, "L10"},
      {&levels, "L12", kUp, "L02"},
      {&levels, "L11", kDown, "L21"},
      {&levels, "L04", kRight, "L04"},  // the end of a row: stay, no wrapping onto the next one
      {&levels, "L21", kDown, "L21"},   // the bottom
      {&levels, "L14", kDown, "L22"},   // over the short last row: the nearest one below
      {&levels, "L00", kUp, "Back"},
      {&levels, "L02", kUp, "Back"},
      {&levels, "Back", kRight, "L00"},
      {&levels, "Back", kDown, "L00"},  // the first row, not the column the corner lines up with
      {&mode, "Play", kDown, "Options"},
      {&mode, "Options", kDown, "Quit"},
      {&mode, "Quit", kUp, "Options"},
      {&mode, "Play", kUp, "Play"},
      {&mode, "NewGame", kRight, "Continue"},
      {&mode, "Continue", kLeft, "NewGame"},
      {&mode, "Continue", kUp, "Quit"},
      {&mode, "NewGame", kUp, "Quit"},
      {&pause, "Resume", kDown, "Home"},  // straight on beats the nearer toggles beside the way
      {&pause, "Home", kUp, "Resume"},
      {&pause, "Resume", kLeft, "Sound"},
      {&pause, "Resume", kRight, "Music"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(std::string(row.from) + " " + Dir(row.dir));
    for (GameObject* screen : {&levels, &mode, &pause}) screen->SetActive(screen == row.screen);
    Focus(row.from);
    EXPECT_EQ(canvas.Navigate(row.dir), std::string(row.from) != row.to);
    EXPECT_EQ(FocusName(), row.to);
  }
}

TEST_F(UiFocus, FirstArrowShowsThePreferredOrTheTopLeftButton) {
  LevelGrid();
  EXPECT_TRUE(canvas.Navigate(kDown));
  EXPECT_EQ(FocusName(), "Back") << "top-most, then left-most";
  canvas.ClearFocus();
  canvas.FindButton("Back")->gameObject().SetActive(false);
  EXPECT_TRUE(canvas.Navigate(kRight));
  EXPECT_EQ(FocusName(), "L00");
  canvas.ClearFocus();
  canvas.FindButton("L12")->preferredFocus = true;
  EXPECT_TRUE(canvas.Navigate(kLeft));
  EXPECT_EQ(FocusName(), "L12") << "the direction does not matter for the first one";

  // A row whose buttons differ in height still reads left to right.
  Scene other;
  GameObject& r = other.CreateObject("Canvas");
  Canvas& c = r.AddComponent<Canvas>();
  c.SetWindowSize(1280, 720);
  auto add = [&](const char* name, float x, float y, float h) {
    GameObject& o = other.CreateObject(name, &r.transform());
    auto& rect = o.AddComponent<UIRect>();
    rect.SetAnchor({0, 1});
    rect.pivot = {0, 1};
    rect.anchoredPosition = {x, -y};
    rect.sizeDelta = {100, h};
    o.AddComponent<UIButton>();
  };
  add("Right", 600, 80, 120);  // its centre is the higher one
  add("Left", 100, 110, 80);
  c.Navigate(kUp);
  ASSERT_NE(c.Focused(), nullptr);
  EXPECT_EQ(c.Focused()->gameObject().Name(), "Left");

  Scene empty;
  Canvas& none = empty.CreateObject("Canvas").AddComponent<Canvas>();
  EXPECT_FALSE(none.Navigate(kDown));
  EXPECT_FALSE(none.Submit());
  EXPECT_EQ(none.Focused(), nullptr);
}

TEST_F(UiFocus, OnlyButtonsATapCouldReachTakeTheFocus) {
  Button("A", 100, 300, 100, 100);
  UIButton& locked = Button("Locked", 300, 300, 100, 100);
  locked.interactable = false;
  UIButton& play = Button("PlayControl", 500, 300, 100, 100);
  play.navigable = false;
  GameObject& page = At("Page", 700, 300, 100, 100);
  auto& group = page.AddComponent<CanvasGroup>();
  group.interactable = false;  // fading in
  Button("InPage", 0, 0, 100, 100, &page);
  Button("Covered", 900, 300, 100, 100);
  GameObject& popup = At("Popup", 850, 250, 300, 300);
  popup.AddComponent<UIImage>();
  Button("OnPopup", 100, 100, 100, 100, &popup);  // the popup's own button
  Button("Blank", 1200, 300, 0, 0);

  std::vector<std::string> names;
  for (UIButton* b : canvas.FocusCandidates()) names.push_back(b->gameObject().Name());
  EXPECT_EQ(names, (Log{"A", "OnPopup"}));
  Focus("A");
  EXPECT_TRUE(canvas.Navigate(kRight));
  EXPECT_EQ(FocusName(), "OnPopup") << "past everything out of reach";

  canvas.SetFocus(&locked);
  EXPECT_EQ(canvas.Focused(), nullptr) << "a button that cannot be chosen is not focused";

  // A focus that stops being reachable is dropped when next looked at.
  Focus("OnPopup");
  canvas.FindButton("OnPopup")->interactable = false;
  EXPECT_EQ(canvas.Focused(), nullptr);
  group.interactable = true;
  Focus("InPage");
  At("Cover", 650, 250, 200, 200).AddComponent<UIImage>();
  EXPECT_EQ(canvas.Focused(), nullptr) << "a popup over the focused button hides it";
}

TEST_F(UiFocus, NavigateWithoutAnythingAheadStays) {
  Button("Only", 100, 100, 100, 100);
  Focus("Only");
  for (Vec2 d : {kLeft, kRight, kUp, kDown, Vec2{}}) EXPECT_FALSE(canvas.Navigate(d));
  EXPECT_EQ(FocusName(), "Only");
}

TEST_F(UiFocus, EnterShowsTheFocusThenPressesItLikeATap) {
  Button("Play", 500, 300, 200, 100).preferredFocus = true;
  Button("Back", 20, 20, 80, 60);
  Input input;
  input.SetKey(Key::Enter, true);
  canvas.HandleKeys(input);
  EXPECT_EQ(log, Log{}) << "the first Enter only shows where the focus is";
  EXPECT_EQ(FocusName(), "Play");
  input.BeginFrame();
  input.SetKey(Key::Enter, false);
  canvas.HandleKeys(input);
  EXPECT_EQ(log, Log{}) << "only the frame a key goes down counts";

  input.BeginFrame();
  input.SetKey(Key::Enter, true);
  input.SetKey(Key::Space, true, 2);  // Enter and the pad's A at once: one press
  canvas.HandleKeys(input);
  EXPECT_EQ(std::exchange(log, {}), (Log{"Play:press", "Play:release", "Play:click"}));
  EXPECT_EQ(FocusName(), "Play") << "a button that stays keeps the focus";

  input.BeginFrame();
  input.SetKey(Key::Up, true);
  canvas.HandleKeys(input);
  EXPECT_EQ(FocusName(), "Back");
  EXPECT_TRUE(canvas.Submit());
  EXPECT_EQ(log, (Log{"Back:press", "Back:release", "Back:click"}));
}

TEST_F(UiFocus, FocusedButtonThatGoesAwayDropsTheFocus) {
  UIButton& close = Button("Close", 100, 100, 100, 100);
  Button("Other", 400, 100, 100, 100);
  Focus("Close");
  close.gameObject().SetActive(false);
  EXPECT_EQ(canvas.Focused(), nullptr);
  close.gameObject().SetActive(true);
  EXPECT_EQ(canvas.Focused(), nullptr) << "dropped for good, not brought back";

  Focus("Close");
  scene.Destroy(close.gameObject());  // outside a tick: at once
  EXPECT_EQ(canvas.Focused(), nullptr);
  std::vector<UIDrawItem> items;
  canvas.BuildDrawList(items);
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(canvas.Submit());
  EXPECT_EQ(FocusName(), "Other");

  // A click that tears down its own page, and the canvas with it.
  UIButton& other = *canvas.FindButton("Other");
  other.onClick = [&] { scene.Destroy(root); };
  EXPECT_TRUE(canvas.Submit());
  EXPECT_EQ(scene.Find("Canvas"), nullptr);
}

TEST_F(UiFocus, FocusedButtonIsOutlinedInGoldOnTop) {
  canvas.SetWindowSize(1920, 1080);  // scale 1.5
  Button("Play", 100, 100, 200, 100).gameObject().AddComponent<UIImage>();
  At("Logo", 600, 100, 100, 100).AddComponent<UIImage>();  // drawn after the button
  std::vector<UIDrawItem> items;
  canvas.BuildDrawList(items);
  ASSERT_EQ(items.size(), 2u) << "no outline without a focus";

  Focus("Play");
  canvas.BuildDrawList(items);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[1].source->Name(), "Logo") << "the outline comes after everything else";
  // Play spans x 150..450, y 150..300 of the window; 4 reference px at 1.5 are 6.
  const struct {
    float x, y, w, h;
  } sides[] = {
      {144, 144, 312, 6},
      {144, 300, 312, 6},
      {144, 150, 6, 150},
      {450, 150, 6, 150},
  };
  for (size_t i = 0; i < std::size(sides); ++i) {
    const UIDrawItem& item = items[2 + i];
    SCOPED_TRACE(i);
    EXPECT_EQ(item.kind, UIDrawItem::Kind::Box);
    EXPECT_EQ(item.source, &canvas.FindButton("Play")->gameObject());
    EXPECT_EQ(item.color, (Color{1, 210.f / 255, 60.f / 255, 1}));
    EXPECT_NEAR(item.pos.x, sides[i].x, 1e-3);
    EXPECT_NEAR(item.pos.y, sides[i].y, 1e-3);
    EXPECT_NEAR(item.size.x, sides[i].w, 1e-3);
    EXPECT_NEAR(item.size.y, sides[i].h, 1e-3);
  }

  // A finger on the screen hides it.
  canvas.HandlePointers({{1, PointerEvent::Down, {1000, 600}}, {1, PointerEvent::Up, {1000, 600}}}, 1920, 1080);
  EXPECT_EQ(canvas.Focused(), nullptr);
  canvas.BuildDrawList(items);
  EXPECT_EQ(items.size(), 2u);
}
