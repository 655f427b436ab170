// The screens driven as a player drives them: by tapping buttons by name, with the page changes,
// button effects and panels running on the game's own clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/core/GameEvents.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/services/Base.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/GamePage.h"
#include "game/ui/LevelGridPage.h"
#include "game/ui/LevelItem.h"
#include "game/ui/PageManager.h"
#include "game/ui/SelectMode.h"
#include "game/ui/SoundController.h"
#include "tests/game/GameFixture.h"

namespace lumbro {
namespace {

using test::GameFixture;

// Walks through the game's pages by tapping buttons by name, then runs enough frames for the
// button's feedback, the page change and the hero's runs before looking at what is shown. Most
// state is read from the page manager, the game page and the map of the current world. A rebuild
// makes a new scene but keeps the stored preferences, which is how a later start of the game is
// played out. Waits matter: buttons may not be live yet, and a page change is refused while
// another is running.
constexpr int kEffect = 13;      // frames for a button's 0.2 s feedback, and one to spare
constexpr int kPageChange = 31;  // frames for a 0.5 s page change
// 1.7 s is 102 frames; the other three are spare.
constexpr int kHeroRunIn = 105;  // the mode page's hero runs in (1.5 s) and settles (0.2 s)

class Screens : public GameFixture {
 protected:
  GameSceneSettings SceneSettings() const override {
    GameSceneSettings s;
    s.startPage = "HomePage";
    return s;
  }
  PageManager& Pages() { return *world.pages; }
  std::string Page() { return std::string(Pages().CurrentName()); }
  GamePage& Game() { return *world.page; }
  /// Taps a button by name and lets its feedback play; false when it could not be tapped.
  bool Click(const std::string& name, int frames = kEffect) {
    std::string why;
    const bool tapped = Pages().Tap(name, &why);
    // Time passes only after a tap that landed, so a refused one leaves the scene as it was.
    if (tapped) Frames(frames);
    return tapped;
  }
  eng::UIButton* Button(const char* name) { return Pages().canvas->FindButton(name); }
  std::string Caption(eng::GameObject* button) {
    auto* text = button ? button->GetComponentInChildren<eng::UIText>(true) : nullptr;
    return text ? text->text : "<none>";
  }
  // Asks for the whole chain of parents, so an active button on a hidden page counts as not shown;
  // so does a null pointer.
  bool Shown(eng::GameObject* object) { return object && object->ActiveInHierarchy(); }
  /// A new scene showing the game page in a mode, at a world and level (no level loaded).
  void FreshGamePage(int mode, int map, int level) {
    // Pointers into the old scene are no good after this, which is why Pages() and Game() look the
    // world up on each call.
    Rebuild();
    world.map->Mode = mode;
    ASSERT_TRUE(Pages().ShowPage("GamePage", true));
    Frames(kPageChange);
    // Set last, so that nothing the page does while opening can replace them.
    world.map->Map = map;
    world.map->Level = level;
  }
  /// The game page shown and level 1 of the mode (world 1 in classic) being played.
  void PlayOnGamePage(int mode, int level) {
    ASSERT_TRUE(Pages().ShowPage("GamePage", true));
    Frames(kPageChange);
    // The mode is set only once the page is up, unlike in FreshGamePage, and Play is called by
    // hand, so the level starts without going through the classic start panel.
    world.map->Mode = mode;
    world.map->Map = 1;
    world.map->Level = level;
    world.map->Play();
    Settle();
  }
  /// From the title to the mode page, with its buttons open.
  void ToModePage() {
    ASSERT_TRUE(Click("ButtonPlay", kEffect + kPageChange));
    // The mode buttons take no real choice until the run-in is over, so callers can tap one
    // straight away.
    Frames(kHeroRunIn);
    ASSERT_EQ(Page(), "ModePage");
  }
  /// Picks a mode and waits for the hero to run off and the next page to settle.
  void ChooseMode(const char* button, float runSeconds) {
    // For the classic mode's 1.5 s this is 13 + 102 + 31 + 2 = 148 frames. The cast drops
    // fractions, and the last two frames make up for that.
    ASSERT_TRUE(Click(button, kEffect + static_cast<int>((runSeconds + 0.2f) * 60) + kPageChange + 2));
  }
};

// ---------------------------------------------------------------- navigation

TEST_F(Screens, StartPageShowsAtOnceAndEveryMenuArrowLeadsWhereItSays) {
  EXPECT_EQ(Page(), "HomePage");
  const auto& home = *Pages().CurPage;
  EXPECT_FLOAT_EQ(const_cast<BasePage&>(home).Group()->alpha, 1.f) << "no fade at start";
  EXPECT_FALSE(Shown(&Game().gameObject()));

  ToModePage();
  // The page manager still finds a page that is hidden, so its object can be checked after it has
  // faded out.
  EXPECT_FALSE(Shown(&Pages().Find("HomePage")->gameObject())) << "the old page faded out and went away";
  ASSERT_TRUE(Click("ButtonBack", kEffect + kPageChange));
  EXPECT_EQ(Page(), "HomePage");

  ToModePage();
  ChooseMode("ButtonTrollMode", 2.5f);
  EXPECT_EQ(Page(), "TrollLevelPage");
  EXPECT_EQ(world.map->Mode, kModeTroll);
  EXPECT_EQ(prefs().GetInt("mode", 0), kModeTroll);
  ASSERT_TRUE(Click("ButtonBack", kEffect + kPageChange));
  EXPECT_EQ(Page(), "ModePage");

  // The hero runs in again on each return to this page, and the buttons are closed until he is
  // there.
  Frames(kHeroRunIn);
  ChooseMode("ButtonOtherMode", 3.5f);
  EXPECT_EQ(Page(), "ModernLevelPage");
  EXPECT_EQ(prefs().GetInt("mode", 0), kModeOther);
  EXPECT_FALSE(Shown(Game().LiveBg));
  ASSERT_TRUE(Click("ButtonBack", kEffect + kPageChange));
  EXPECT_EQ(Page(), "ModePage");

  Frames(kHeroRunIn);
  ChooseMode("ButtonClassicMode", 1.5f);
  EXPECT_EQ(Page(), "GamePage");
  EXPECT_TRUE(Shown(Game().GameoverPopop)) << "the classic start panel";
  // Classic has no level grid, so home leads to the mode page; a troll level's home leads back to
  // its grid.
  ASSERT_TRUE(Click("ButtonHomeObj", kEffect + kPageChange));
  EXPECT_EQ(Page(), "ModePage");

  ASSERT_TRUE(Click("ButtonBack", kEffect + kPageChange));
  // Checked before the tap as well, so that the request can only come from the quit button.
  EXPECT_FALSE(GameEvents::QuitRequested());
  ASSERT_TRUE(Click("ButtonQuit"));
  EXPECT_TRUE(GameEvents::QuitRequested()) << "the quit button ends the game";
}

// Both sound toggles, the title's and the pause panel's, flip the sound and show its state.
TEST_F(Screens, SoundTogglesOnTheTitleAndThePausePanel) {
  SoundController& sound = *SoundController::Instance;
  ASSERT_TRUE(sound.IsSoundOn);
  ASSERT_TRUE(Click("SoundButton"));
  EXPECT_FALSE(sound.IsSoundOn);
  EXPECT_EQ(sound.soundText->text, "SOUND OFF");
  EXPECT_EQ(sound.SoundButton->sprite, sound.OffSoundSprite);
  EXPECT_EQ(sound.SoundPauseButton->sprite, sound.OffSoundSprite) << "the pause panel's shows the same";
  Frames(61);  // past the window of quick presses
  // The helper's own ASSERTs end just the helper; this wrapper ends the test too when one of them
  // fails.
  ASSERT_NO_FATAL_FAILURE(PlayOnGamePage(kModeClassic, 1));
  ASSERT_TRUE(Click("ButtonPause"));
  ASSERT_TRUE(Click("SoundPauseButton")) << "works while the game is frozen";
  EXPECT_TRUE(sound.IsSoundOn);
  EXPECT_EQ(sound.SoundButton->sprite, sound.OnSoundSprite);
}

TEST_F(Screens, ASecondChangeDuringTheFadeIsRefused) {
  ASSERT_TRUE(Pages().ShowPage("ModePage", true));
  EXPECT_TRUE(Pages().isChanging);
  // Ten frames are a third of the 0.5 s fade, so the change is still running. The name already
  // belongs to the new page by then.
  Frames(10);
  EXPECT_FALSE(Pages().ShowPage("HomePage", true));
  EXPECT_EQ(Page(), "ModePage");
  Frames(kPageChange);
  EXPECT_FALSE(Pages().isChanging);
  EXPECT_FALSE(Pages().ShowPage("ModePage", true)) << "the page shown already";
  // Asking for the page already shown must not leave the manager marked as changing, or no page
  // could be opened after it.
  EXPECT_FALSE(Pages().isChanging);
  EXPECT_TRUE(Pages().ShowPage("HomePage", true));
  EXPECT_FALSE(Pages().ShowPage("NoSuchPage", true)) << "while changing";
}

TEST_F(Screens, ModeButtonsOpenOnlyAfterTheHeroHasRunIn) {
  ASSERT_TRUE(Click("ButtonPlay", kEffect));
  EXPECT_FALSE(Button("ButtonClassicMode")->interactable);
  EXPECT_FALSE(Pages().Tap("ButtonTrollMode")) << "the hero is still running in";
  // 13 + 96 = 109 frames after the tap, 97 of them after its 12 frames of feedback: past the 1.5 s
  // run (90 frames) but short of the 102 at which the colour tween ends. The next twelve go past
  // it.
  Frames(static_cast<int>(1.6 * 60));
  EXPECT_FALSE(Button("ButtonTrollMode")->interactable) << "the colour tween of 0.2 s is not done";
  Frames(12);
  EXPECT_TRUE(Button("ButtonTrollMode")->interactable);
  // Choosing one mode closes all three buttons, so a second choice cannot be made while the hero
  // is still running off.
  ASSERT_TRUE(Click("ButtonTrollMode", kEffect));
  for (const char* name : {"ButtonClassicMode", "ButtonTrollMode", "ButtonOtherMode"})
    EXPECT_FALSE(Button(name)->interactable) << name << " locked while the hero runs off";
}

// While the hero runs in the mode buttons look dimmed, and a tap on one is kept: the button
// takes it the moment it opens, so the mode starts without a second tap.
TEST_F(Screens, ATapDuringTheRunInIsTakenAsSoonAsTheButtonsOpen) {
  ASSERT_TRUE(Click("ButtonPlay", kEffect + kPageChange));
  auto tint = [this](const char* name) { return Button(name)->gameObject().GetComponent<eng::UIImage>()->color; };
  EXPECT_LT(tint("ButtonTrollMode").r, 0.7f) << "dimmed while not live";
  // A second object lies over the closed button and takes the tap, as the button itself refuses
  // taps until it is interactable. The tap is kept, so the page must not change yet.
  ASSERT_TRUE(Pages().Tap("ButtonTrollModeEarly")) << "the tap lands on the dimmed button";
  EXPECT_EQ(Page(), "ModePage");
  int frames = 0;
  // Stops on the very frame the button opens, so the kept tap is followed from its start. The
  // limit of 200 frames keeps a button that never opens from hanging the run; the ASSERT after the
  // loop reports it.
  while (!Button("ButtonTrollMode")->interactable && frames < 200) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(Button("ButtonTrollMode")->interactable);
  EXPECT_EQ(tint("ButtonClassicMode").r, 1.f) << "full colour once live";
  // Gone once the real button is live, otherwise it would go on catching the taps meant for it.
  EXPECT_FALSE(Button("ButtonTrollModeEarly")->gameObject().ActiveInHierarchy());
  Frames(kEffect + static_cast<int>(2.7f * 60) + kPageChange + 2);  // the feedback, the run off, the page change
  EXPECT_EQ(Page(), "TrollLevelPage") << "the kept tap chose the troll mode";
}

// ---------------------------------------------------------------- classic start panel

TEST_F(Screens, ClassicStartPanelOnAFreshAndOnAUsedStore) {
  ToModePage();
  ChooseMode("ButtonClassicMode", 1.5f);
  // On an empty store there is nothing to continue, so a single button is shown and it carries the
  // new-game caption.
  EXPECT_FALSE(Shown(Game().NewGameObj));
  EXPECT_EQ(Caption(Game().ButtonContinue), "NEW GAME>>");
  ASSERT_TRUE(Click("ButtonContinue"));
  EXPECT_TRUE(Hero().IsPlaying());
  // Starting the game leaves this mark; with it and the progress stored below, the panel offers
  // both choices next time.
  EXPECT_EQ(prefs().GetInt("FirstRun", 0), 1);

  prefs().SetInt("CMap", 2);
  prefs().SetInt("CLevel", 3);
  // The new scene reads the same store, as a second start of the game would.
  Rebuild();
  ToModePage();
  ChooseMode("ButtonClassicMode", 1.5f);
  EXPECT_TRUE(Shown(Game().NewGameObj));
  EXPECT_EQ(Caption(Game().NewGameObj), "NEW GAME>>");
  EXPECT_EQ(Caption(Game().ButtonContinue), "CONTINUE>>");
  EXPECT_EQ(Game().TxtBigWorld->text, "World 2 - 3");
  // A new game ignores the stored 2-3 shown on the panel.
  ASSERT_TRUE(Click("NewGameObj"));
  EXPECT_EQ(world.map->Map, 1) << "a new game starts at world 1-1";
  EXPECT_EQ(world.map->Level, 1);
}

TEST_F(Screens, DamagedStoredProgressIsClampedToTheSeries) {
  prefs().SetInt("CMap", 99);
  prefs().SetInt("CLevel", -3);
  prefs().SetInt("maxTrollPlayed", 5000);
  Rebuild();
  // Capturing starts after the rebuild, so only warnings from the two loads are counted. The first
  // load clamps 99 to 8 and -3 to 1 and mends the store, so the second has nothing to warn about.
  eng::LogCapture log;
  world.manager->LoadInfor();
  EXPECT_EQ(world.map->Map, 8);
  EXPECT_EQ(world.map->Level, 1);
  world.manager->LoadInfor();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2) << "one warning for each damaged value, not one per read";
  ASSERT_TRUE(Pages().ShowPage("TrollLevelPage", true));
  Frames(2);
  // The stored 5000 lies far past the five levels; it must open all five and not upset the grid.
  for (int n = 1; n <= 5; ++n) {
    auto* item = Pages()
                     .Find("TrollLevelPage")
                     ->transform()
                     .Find("PannelContain")
                     ->GetChild(n - 1)
                     ->gameObject()
                     .GetComponent<LevelItem>();
    EXPECT_TRUE(item->IsOpen) << n;
  }
}

// ---------------------------------------------------------------- level grids

TEST_F(Screens, GridsOpenLevelOneOnAFreshStoreAndUnlockAsLevelsAreReached) {
  ToModePage();
  ChooseMode("ButtonTrollMode", 2.5f);
  auto* grid = SelectTrollLevel::Instance;
  ASSERT_NE(grid, nullptr);
  // Levels count from 1 and the grid's children from 0, so level n is child n - 1.
  auto item = [&](int n) { return grid->PannelContain->GetChild(n - 1)->gameObject().GetComponent<LevelItem>(); };
  EXPECT_TRUE(item(1)->IsOpen);
  EXPECT_FALSE(item(2)->IsOpen);
  EXPECT_EQ(item(2)->gameObject().Name(), "Level 2");
  EXPECT_FALSE(item(2)->transform().GetChild(0)->gameObject().ActiveSelf()) << "no number on a locked item";

  // The tap itself lands. The full page change is waited out, so that a wrongly opened page would
  // have had time to appear.
  ASSERT_TRUE(Click("Level 2", kEffect + kPageChange));
  EXPECT_EQ(Page(), "TrollLevelPage") << "a locked item does nothing";

  prefs().SetInt("maxTrollPlayed", 3);
  // Storing a new maximum also opens the item on the grid already built, without the page being
  // shown again.
  SelectTrollLevel::UpdateMaxLevelPlayed(4);
  EXPECT_EQ(prefs().GetInt("maxTrollPlayed", 1), 4);
  EXPECT_TRUE(item(4)->IsOpen) << "opened at once";
  EXPECT_EQ(item(4)->transform().GetChild(0)->gameObject().GetComponent<eng::UIText>()->text, "4");
  // A lower level, as when an early one is replayed, must not close levels already reached.
  SelectTrollLevel::UpdateMaxLevelPlayed(1);
  EXPECT_EQ(prefs().GetInt("maxTrollPlayed", 1), 4) << "never lowered";

  ASSERT_TRUE(Click("Level 1", kEffect + kPageChange));
  EXPECT_EQ(Page(), "GamePage");
  EXPECT_EQ(world.map->Level, 1);
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
  EXPECT_TRUE(Hero().IsPlaying());
}

TEST_F(Screens, TheOtherMapsGridShowsEightyItemsAScreenfulAtATime) {
  // Set before the rebuild, so that it already holds when the grid's items are made and decide
  // whether they are open.
  SetDevelopmentBuild(true);
  Rebuild();
  ASSERT_TRUE(Pages().ShowPage("ModernLevelPage", true));
  Frames(kPageChange);
  auto* grid = SelectOtherLevel::Instance;
  ASSERT_EQ(grid->PannelContain->ChildCount(), 80);
  EXPECT_TRUE(grid->PannelContain->GetChild(79)->gameObject().GetComponent<LevelItem>()->IsOpen)
      << "a development build opens every level";
  EXPECT_TRUE(Shown(&grid->PannelContain->GetChild(0)->gameObject()));
  // Child 40 already lies on the second screen. After one turn child 79 is shown and the next
  // button is gone, so two screens hold all 80.
  EXPECT_FALSE(Shown(&grid->PannelContain->GetChild(40)->gameObject()));
  EXPECT_FALSE(Shown(grid->ButtonPrevPage));
  ASSERT_TRUE(Click("ButtonNextPage"));
  EXPECT_TRUE(Shown(&grid->PannelContain->GetChild(79)->gameObject()));
  EXPECT_FALSE(Shown(grid->ButtonNextPage));
  // This switch does not belong to the scene, so a rebuild would not undo it; later tests expect
  // locked levels.
  SetDevelopmentBuild(false);
}

// Every troll level is reached from the one before: the grid starts the first, each end panel's
// next button the following one, and the last one leads home with every item of the grid open.
TEST_F(Screens, TheTrollSeriesRunsFromItsFirstLevelToTheModePage) {
  // The mode page is skipped, so its choice is made by hand.
  world.map->Mode = kModeTroll;
  ASSERT_TRUE(Pages().ShowPage("TrollLevelPage", true));
  Frames(kPageChange);
  ASSERT_TRUE(Click("Level 1", kEffect + kPageChange));
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("troll level " + std::to_string(level));
    ASSERT_EQ(Page(), "GamePage");
    EXPECT_EQ(world.map->Level, level);
    EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    EXPECT_TRUE(Hero().IsPlaying());
    EXPECT_GT(world.map->GameMapTransform->ChildCount(), 100) << "the level was built";
    // Finishes the level without playing it. This already moves the map on and stores level + 1,
    // so after level 5 the store holds 6 and the series is marked finished, and the same continue
    // button leads home instead of to a next level.
    Game().ShowGameComplete();
    EXPECT_EQ(prefs().GetInt("maxTrollPlayed", 1), level + 1);
    EXPECT_EQ(world.map->IsHoanTat, level == 5);
    ASSERT_TRUE(Click("ButtonContinue", kEffect + kPageChange));
  }
  EXPECT_EQ(Page(), "ModePage");

  ASSERT_TRUE(Pages().ShowPage("TrollLevelPage", true));
  Frames(kPageChange);
  auto* grid = SelectTrollLevel::Instance;
  for (int n = 1; n <= 5; ++n)
    EXPECT_TRUE(grid->PannelContain->GetChild(n - 1)->gameObject().GetComponent<LevelItem>()->IsOpen) << n;
  ASSERT_TRUE(Click("Level 4", kEffect + kPageChange));
  EXPECT_EQ(world.map->Level, 4);
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
}

// The game's assets with the map of troll level 5 taken away, copied once for the run.
std::filesystem::path AssetsWithoutTrollLevelFive() {
  namespace fs = std::filesystem;
  // Built on the first call and shared by later ones; the copy is removed when the program ends.
  // The process id in the name keeps test runs going on at the same time apart, and the first
  // remove_all clears what an earlier process with the same id may have left.
  static const struct Root {
    fs::path path;
    Root() {
      path = fs::temp_directory_path() / ("lumbro-screens-assets-" + std::to_string(getpid()));
      fs::remove_all(path);
      fs::copy(LUMBRO_ASSET_DIR, path, fs::copy_options::recursive);
      fs::remove(path / "Maps" / "level100_5.json");
    }
    ~Root() { fs::remove_all(path); }
  } root;
  return root.path;
}

// Only the asset root differs from Screens. The other maps are still there, so a good level can be
// loaded after the failed one.
class ScreensWithAMissingMap : public Screens {
 protected:
  std::string AssetRoot() const override { return AssetsWithoutTrollLevelFive().string(); }
};

// A level whose map is missing (a deleted or misnamed file) leaves the player a way home instead
// of an empty screen.
TEST_F(ScreensWithAMissingMap, ALevelThatCannotBeBuiltOffersTheWayHome) {
  // Opens the item of level 5, which would otherwise be locked and do nothing when tapped.
  prefs().SetInt("maxTrollPlayed", 5);
  world.map->Mode = kModeTroll;
  ASSERT_TRUE(Pages().ShowPage("TrollLevelPage", true));
  Frames(kPageChange);
  ASSERT_TRUE(Click("Level 5", kEffect + kPageChange));
  EXPECT_FALSE(world.map->LastLoadError.empty());
  EXPECT_TRUE(Shown(Game().GameoverPopop));
  // The end panel is reused for the message, but without its continue button, as there is no level
  // to go on with.
  EXPECT_FALSE(Shown(Game().ButtonContinue));
  EXPECT_EQ(Game().TxtBigWorld->text, "LEVEL NOT AVAILABLE");
  ASSERT_TRUE(Click("ButtonHomeObj", kEffect + kPageChange));
  EXPECT_EQ(Page(), "TrollLevelPage");
  ASSERT_TRUE(Click("Level 1", kEffect + kPageChange));
  // A level that loads must clear the earlier error and close the panel; leftovers of either would
  // follow the player into good levels.
  EXPECT_TRUE(world.map->LastLoadError.empty());
  EXPECT_TRUE(Hero().IsPlaying());
  EXPECT_FALSE(Shown(Game().GameoverPopop));
}

// ---------------------------------------------------------------- pause

TEST_F(Screens, PauseFreezesThePlayAndResumeOrHomeLeaveIt) {
  ASSERT_NO_FATAL_FAILURE(PlayOnGamePage(kModeTroll, 1));
  // From here on key presses go to the screens, so Escape reaches the pause and resume buttons.
  RouteKeysToUi();
  Press(eng::Key::Escape);
  Frames(kEffect);
  EXPECT_TRUE(Shown(Game().PausePopup));
  EXPECT_EQ(scene().time().timeScale, 0.f);
  EXPECT_FALSE(Hero().IsPlaying());
  EXPECT_EQ(Game().TextButtonHomeInPause->text, "BACK TO SELECT LEVEL");
  const float x = HeroX();
  // Held for half a second and released before the game goes on, so the key cannot move the hero
  // after the resume either.
  Hold(eng::Key::Right);
  Frames(30);
  Hold(eng::Key::Right, false);
  EXPECT_FLOAT_EQ(HeroX(), x) << "nothing moves under the pause panel";
  Game().ButtonPauseClick();
  EXPECT_EQ(scene().time().timeScale, 0.f) << "a second pause does nothing";

  Press(eng::Key::Escape);  // resumes, with the button's feedback on real time
  Frames(kEffect);
  EXPECT_FALSE(Shown(Game().PausePopup));
  EXPECT_EQ(scene().time().timeScale, 1.f);
  EXPECT_TRUE(Hero().IsPlaying());

  ASSERT_TRUE(Click("ButtonPause"));
  ASSERT_TRUE(Click("ButtonHomeInPause", kEffect + kPageChange));
  EXPECT_EQ(Page(), "TrollLevelPage");
  // Leaving from the pause panel has to start the clock again, or whatever is played next would
  // stand still.
  EXPECT_EQ(scene().time().timeScale, 1.f);
  EXPECT_FALSE(Hero().gameObject().ActiveSelf());
}

// Calls what runs when the window is left. With a level in play it opens the same panel as the
// pause button; on the title page it must not touch the clock, since no pause panel would be there
// to start it again.
TEST_F(Screens, LeavingTheWindowPausesALevelInPlayOnly) {
  Pages().OnApplicationPause();
  EXPECT_EQ(scene().time().timeScale, 1.f) << "nothing to pause on the title page";
  ASSERT_NO_FATAL_FAILURE(PlayOnGamePage(kModeClassic, 1));
  Pages().OnApplicationPause();
  EXPECT_TRUE(Shown(Game().PausePopup));
  EXPECT_EQ(scene().time().timeScale, 0.f);
}

// Once the hero is killed the pause is refused, so the clock keeps running and his death can play
// out.
TEST_F(Screens, NoPauseWhileTheHeroDies) {
  ASSERT_NO_FATAL_FAILURE(PlayOnGamePage(kModeClassic, 1));
  Hero().Kill();
  Game().ButtonPauseClick();
  EXPECT_FALSE(Shown(Game().PausePopup));
  EXPECT_EQ(scene().time().timeScale, 1.f);
}

// ---------------------------------------------------------------- end panel

struct EndCase {
  const char* what;
  int mode;
  int map, level;
  bool complete;  // else a death
  int lives;
  bool newGameShown;
  const char* newGameCaption;
  const char* continueCaption;
  const char* homeCaption;
  const char* bigWorld;
};

TEST_F(Screens, EndPanelTextsAndCaptionsForEachModeAndEnding) {
  // The world line names the level that continuing will start. A death at 2-3 stays there, a death
  // with 0 lives falls back to 1-1, and finishing 2-4 goes on to 3-1. A troll death hides the left
  // button, as both would only restart the same level; its caption is set all the same.
  const EndCase cases[] = {
      {"classic death with lives", kModeClassic, 2, 3, false, 2, true, "<<NEW GAME>>", "CONTINUE>>", "<<SELECT MODE",
       "World 2 - 3"},
      {"classic game over", kModeClassic, 2, 3, false, 0, true, "<<NEW GAME>>", "CONTINUE>>", "<<SELECT MODE",
       "World 1 - 1"},
      {"classic complete", kModeClassic, 2, 4, true, 2, true, "<<NEW GAME>>", "CONTINUE>>", "<<SELECT MODE",
       "World 3 - 1"},
      {"troll death", kModeTroll, 0, 4, false, 1, false, "<<RESTART>>", "RESTART>>", "<<SELECT LEVEL",
       "World Troll  - 4"},
      {"troll complete", kModeTroll, 0, 2, true, 1, true, "<<RESTART>>", "NEXT>>", "<<SELECT LEVEL",
       "World Troll  - 3"},
      {"other complete", kModeOther, 0, 7, true, 1, true, "<<RESTART>>", "NEXT>>", "<<SELECT LEVEL",
       "World Level  - 8"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each row, so that no button or caption left by the row before can pass for
    // this one's.
    ASSERT_NO_FATAL_FAILURE(FreshGamePage(c.mode, c.map, c.level));
    world.manager->Live = c.lives;
    if (c.complete)
      Game().ShowGameComplete();
    else
      Game().ShowGameover();
    EXPECT_TRUE(Shown(Game().GameoverPopop));
    EXPECT_EQ(Shown(Game().NewGameObj), c.newGameShown);
    EXPECT_EQ(Caption(Game().NewGameObj), c.newGameCaption);
    EXPECT_EQ(Caption(Game().ButtonContinue), c.continueCaption);
    EXPECT_EQ(Caption(Game().ButtonHomeObj), c.homeCaption);
    EXPECT_EQ(Game().TxtBigWorld->text, c.bigWorld);
    EXPECT_EQ(Game().TxtCoin->text.substr(0, 1), "X");
  }
  // ShowGameover stores the lives as they stand, 1 here, under the level's own key. The value is
  // read after two more rebuilds, so it came through the store and not the scene.
  EXPECT_EQ(prefs().GetInt("TrollLive4", -1), 1) << "the troll death stored its lives";
}

TEST_F(Screens, ClassicGameOverShowsTheBannerForASecondAndResetsTheProgress) {
  prefs().SetInt("CMap", 5);
  world.map->Mode = kModeClassic;
  ASSERT_TRUE(Pages().ShowPage("GamePage", true));
  Frames(kPageChange);
  world.map->Map = 5;
  world.map->Level = 2;
  // With no lives left the death becomes a game over, which brings the banner and the reset.
  world.manager->Live = 0;
  Game().ShowGameover();
  EXPECT_TRUE(Shown(Game().ClassicGameover));
  // The store is reset at once, while the banner is still up, so quitting during that second does
  // not bring world 5 back.
  EXPECT_EQ(prefs().GetInt("CMap", 0), 1);
  EXPECT_EQ(prefs().GetInt("CLife", 0), 3);
  Frames(61);
  EXPECT_FALSE(Shown(Game().ClassicGameover));
  ASSERT_TRUE(Click("ButtonContinue"));
  EXPECT_EQ(world.map->Map, 1);
  EXPECT_EQ(world.map->Level, 1);
  EXPECT_TRUE(Hero().IsPlaying());
}

TEST_F(Screens, FinishingTheLastLevelOfASeriesReturnsToTheModePage) {
  struct {
    int mode, map, level;
    const char* button;
  } cases[] = {
      {kModeClassic, 8, 4, "ButtonContinue"},
      {kModeTroll, 0, 5, "NewGameObj"},  // even "<<RESTART>>" leads home once the series is done
  };
  // Once the series is finished, either button of the panel leads to the mode page, whatever its
  // caption says.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_NO_FATAL_FAILURE(FreshGamePage(c.mode, c.map, c.level));
    Game().ShowGameComplete();
    EXPECT_TRUE(world.map->IsHoanTat);
    ASSERT_TRUE(Click(c.button, kEffect + kPageChange));
    EXPECT_EQ(Page(), "ModePage");
    // Play loads nothing while this flag is set, so one left over would use up the player's next
    // start of a level just to clear it.
    EXPECT_FALSE(world.map->IsHoanTat);
  }
}

// The top of the other maps, the real maps: "Level 51" on the grid's second screen starts map 51,
// each finished map's "NEXT>>" starts the next one, and the last one leads home.
TEST_F(Screens, TheLastOtherMapsRunInOrderFromTheGridToTheModePage) {
  prefs().SetInt("maxOtherPlayed", 80);
  world.map->Mode = kModeOther;
  ASSERT_TRUE(Pages().ShowPage("ModernLevelPage", true));
  Frames(kPageChange);
  // Level 51 is on the second screen, and items of a screen not shown are inactive, so the grid is
  // turned first.
  ASSERT_TRUE(Click("ButtonNextPage"));
  ASSERT_TRUE(Click("Level 51", kEffect + kPageChange));
  ASSERT_EQ(Page(), "GamePage");
  for (int level = 51; level <= 80; ++level) {
    SCOPED_TRACE("other map " + std::to_string(level));
    // An ASSERT, because one skipped or repeated map would make the rest of the 30 rounds fail as
    // well.
    ASSERT_EQ(world.map->Level, level);
    ASSERT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
    EXPECT_TRUE(Hero().IsPlaying());
    Game().ShowGameComplete();
    EXPECT_EQ(world.map->IsHoanTat, level == 80);
    ASSERT_TRUE(Click("ButtonContinue", kEffect + kPageChange));
  }
  EXPECT_EQ(Page(), "ModePage");
  EXPECT_FALSE(world.map->IsHoanTat);
}

// In classic a new game goes back to 1-1 from anywhere. In the troll mode it repeats the level
// just finished: completing level 1 has already moved Level to 2, so the method steps back by one
// before loading.
TEST_F(Screens, NewGameRestartsTheRightLevelInEachMode) {
  world.map->Mode = kModeClassic;
  world.map->Map = 3;
  world.map->Level = 2;
  Game().ButtonNewGame();
  EXPECT_EQ(world.map->Map, 1);
  EXPECT_EQ(world.map->Level, 1);

  world.map->Mode = kModeTroll;
  world.map->Level = 2;  // the end panel had moved on from level 1
  Game().ButtonNewGame();
  EXPECT_EQ(world.map->Level, 1);
  EXPECT_TRUE(world.map->LastLoadError.empty()) << world.map->LastLoadError;
}

// ---------------------------------------------------------------- every screen size

// Every picture, text and button of every page and panel lies inside the window, from a 4:3
// tablet to a 21:9 phone: nothing is cut off.
TEST_F(Screens, EveryPageAndPanelFitsTheWindowAtPhoneAndTabletShapes) {
  struct Size {
    int w, h;
  } sizes[] = {{1024, 768}, {1280, 720}, {2520, 1080}, {2960, 1440}};
  eng::Canvas& canvas = *Pages().canvas;
  // These panels start hidden and belong to the game page. The rating popup, where the canvas has
  // one, is added to the list and stays open over every page.
  std::vector<eng::GameObject*> panels = {Game().PausePopup, Game().GameoverPopop, &Game().ContinuePopup->gameObject(),
                                          Game().ClassicGameover};
  if (eng::Transform* rate = canvas.transform().Find("RatePopup")) panels.push_back(&rate->gameObject());
  for (BasePage* page : Pages().Pages) {
    // Pages are switched on and off directly, without a fade, so one page at a time is measured at
    // its full layout.
    for (BasePage* other : Pages().Pages) other->gameObject().SetActive(other == page);
    for (eng::GameObject* panel : panels) panel->SetActive(page == &Game() || panel->Name() == "RatePopup");
    for (const Size& size : sizes) {
      canvas.SetWindowSize(size.w, size.h);
      // Walks the tree with a list of its own, starting at the canvas. An inactive object is
      // dropped before its children are added, so hidden branches are skipped whole.
      std::vector<eng::GameObject*> stack = {&canvas.gameObject()};
      while (!stack.empty()) {
        eng::GameObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveInHierarchy() || object->Name() == "Hero") continue;  // the hero runs in from off screen
        for (eng::Transform* child : object->transform().Children()) stack.push_back(&child->gameObject());
        // Comes after the children are added: a plain container draws nothing itself but may hold
        // pictures and texts that have to be measured.
        if (!object->GetComponent<eng::UIImage>() && !object->GetComponent<eng::UIText>()) continue;
        const eng::RectF r = canvas.ScreenRectOf(*object);
        // One pixel of slack on each side allows for rounding when the layout is scaled to the
        // window.
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= size.w + 1 && r.y + r.h <= size.h + 1)
            << page->gameObject().Name() << " / " << object->Name() << " at " << size.w << "x" << size.h << ": (" << r.x
            << ", " << r.y << ") " << r.w << "x" << r.h;
      }
    }
  }
}

// ---------------------------------------------------------------- keyboard

TEST_F(Screens, MenusWorkWithTheKeyboardAlone) {
  RouteKeysToUi();
  Press(eng::Key::Enter);  // the first press shows the focus on the play button
  Press(eng::Key::Enter);
  // Waits for the run-in too, since Enter on a card that is not live yet would not choose it.
  Frames(kEffect + kPageChange + kHeroRunIn);
  ASSERT_EQ(Page(), "ModePage");
  Press(eng::Key::Right);  // a new page: the first key shows the focus, on the classic card
  Press(eng::Key::Right);  // then on to the troll card
  Press(eng::Key::Enter);
  Frames(kEffect + static_cast<int>(2.7 * 60) + kPageChange);
  EXPECT_EQ(Page(), "TrollLevelPage");
  // On a level grid Escape does what the back button does.
  Press(eng::Key::Escape);
  Frames(kEffect + kPageChange);
  EXPECT_EQ(Page(), "ModePage");
}

}  // namespace
}  // namespace lumbro
