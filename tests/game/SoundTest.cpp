// The sound controller on a bare scene with the real clips: the effect players' reuse and
// growth, the sound button, and the hidden level switch behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/AudioSystem.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/ui/SoundController.h"
#include "tests/game/GameFixture.h"

namespace lumbro::test {
namespace {

// Runs the sound controller in a scene that holds nothing else but the two buttons and the
// caption, so a clip in Started() can come from the controller alone. Time moves only when a test
// calls Frames or Presses.
class SoundFixture : public ::testing::Test {
 protected:
  // The order matters: the preferences instance and the current scene are in place before the
  // controller is built, and the buttons, caption and sprites are wired before FlushStarts runs
  // the pending start calls.
  void SetUp() override {
    m_dir = TempDir("sound");
    m_assets = std::make_unique<eng::AssetStore>(LUMBRO_ASSET_DIR);
    m_prefs = std::make_unique<eng::Preferences>(m_dir.string());
    eng::Preferences::SetInstance(m_prefs.get());
    m_scene = std::make_unique<eng::Scene>();
    m_scene->MakeCurrent();
    sound = &BuildSoundController(*m_scene, m_assets.get());
    eng::GameObject& ui = m_scene->CreateObject("SoundUI");
    menuButton = &ui.AddComponent<eng::UIImage>();
    pauseButton = &m_scene->CreateObject("PauseSound").AddComponent<eng::UIImage>();
    caption = &ui.AddComponent<eng::UIText>();
    sound->SoundButton = menuButton;
    sound->SoundPauseButton = pauseButton;
    sound->soundText = caption;
    sound->OnSoundSprite = &onSprite;
    sound->OffSoundSprite = &offSprite;
    m_scene->FlushStarts();
  }
  // The scene goes first, while the preferences and assets its objects were built with still
  // exist. The global preferences pointer is cleared before the fixture destroys the object it
  // points to.
  void TearDown() override {
    m_scene.reset();
    eng::Preferences::SetInstance(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) m_scene->Tick(kFrame);
  }
  /// Presses the sound button n times, with the given frames between presses.
  void Presses(int n, int framesBetween) {
    // The last press is followed by its frames too, so n presses advance the scene by n *
    // framesBetween frames, while first and last press lie (n - 1) * framesBetween apart.
    for (int i = 0; i < n; ++i) {
      sound->ButtonSoundClick();
      Frames(framesBetween);
    }
  }
  const std::vector<std::string>& Started() { return eng::AudioSystem::In(*m_scene).StartedThisFrame(); }
  eng::Scene& scene() { return *m_scene; }
  eng::Preferences& prefs() { return *m_prefs; }

  SoundController* sound = nullptr;
  eng::UIImage* menuButton = nullptr;
  eng::UIImage* pauseButton = nullptr;
  eng::UIText* caption = nullptr;
  // Left empty, as the tests compare only their addresses to tell which picture a button shows.
  eng::Sprite onSprite, offSprite;

 private:
  std::filesystem::path m_dir;
  std::unique_ptr<eng::AssetStore> m_assets;
  std::unique_ptr<eng::Preferences> m_prefs;
  // Declared after the stores it depends on, so even without TearDown it would be destroyed before
  // them.
  std::unique_ptr<eng::Scene> m_scene;
};

TEST_F(SoundFixture, EveryClipLoadsUnderItsFieldNameAndIsShort) {
  const std::pair<const char*, const eng::AudioClip*> clips[] = {{"MushroomAppear", sound->MushroomAppear},
                                                                 {"BrickBreak", sound->BrickBreak},
                                                                 {"Click", sound->Click},
                                                                 {"MonsterDie1", sound->MonsterDie1},
                                                                 {"MonsterDie2", sound->MonsterDie2},
                                                                 {"HitCoin", sound->HitCoin},
                                                                 {"ChuiOng", sound->ChuiOng},
                                                                 {"HitMushroom", sound->HitMushroom},
                                                                 {"HitFollow", sound->HitFollow},
                                                                 {"Fire", sound->Fire},
                                                                 {"Jump", sound->Jump}};
  for (const auto& [name, clip] : clips) {
    // Stops the test at a missing clip, since the checks below dereference it.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->Name(), name);  // the traces list started sounds by these names
    EXPECT_GT(clip->Duration(), 0.02f) << name;
    EXPECT_LT(clip->Duration(), 0.6f) << name;
  }
  ASSERT_NE(sound->BackgroundSource, nullptr);
  EXPECT_TRUE(sound->BackgroundSource->loop);
  EXPECT_GT(sound->BackgroundSource->clip->Duration(), 15.f);
  EXPECT_LT(sound->BackgroundSource->clip->Duration(), 25.f);
  EXPECT_EQ(SoundController::Instance, sound);
}

TEST_F(SoundFixture, EffectsReuseAnIdlePlayerAndGrowOnlyWhenAllAreBusy) {
  Frames(1);  // the music's start is behind us
  // Two effects in one frame: the first makes a player, the second finds it busy.
  sound->PlayerSound(sound->Jump);
  sound->PlayerSound(sound->HitCoin);
  ASSERT_EQ(sound->Sources.size(), 2u);
  Frames(1);
  // Both requests came before the tick, and the frame's list keeps them in the order they were
  // made.
  EXPECT_EQ(Started(), (std::vector<std::string>{"Jump", "HitCoin"}));

  Frames(30);                              // both are over (0.17 s and 0.32 s)
  sound->PlayerSound(sound->Click);        // reuses the first
  sound->PlayerSound(sound->Fire);         // reuses the second
  sound->PlayerSound(sound->MonsterDie1);  // all busy: a third
  ASSERT_EQ(sound->Sources.size(), 3u);
  // The clips show which player took which effect: idle ones were filled from the front before a
  // third was added.
  EXPECT_EQ(sound->Sources[0]->clip, sound->Click);
  EXPECT_EQ(sound->Sources[1]->clip, sound->Fire);
  EXPECT_EQ(sound->Sources[2]->clip, sound->MonsterDie1);
  // Added players are components of the controller's own object, not objects of their own.
  for (eng::AudioPlayer* p : sound->Sources) EXPECT_EQ(&p->gameObject(), &sound->gameObject());

  // Only the first has finished (Click is 0.045 s): the next effect takes it, nothing grows.
  Frames(4);
  // Four frames are about 0.067 s, past Click's 0.045 s.
  sound->PlayerSound(sound->HitMushroom);
  EXPECT_EQ(sound->Sources.size(), 3u);
  EXPECT_EQ(sound->Sources[0]->clip, sound->HitMushroom);
}

TEST_F(SoundFixture, NothingPlaysWhileSoundIsOff) {
  // Written directly rather than through the button, so no press is counted and the caption and
  // pictures stay out of this case.
  sound->IsSoundOn = false;
  Frames(1);
  sound->PlayerSound(sound->Jump);
  sound->PlayerSound(sound->HitCoin);
  Frames(1);
  // With sound off, the request ends before a player is even created; it is not merely played
  // silently.
  EXPECT_TRUE(sound->Sources.empty());
  EXPECT_TRUE(Started().empty());
}

TEST_F(SoundFixture, SoundButtonFlipsSoundMusicPictureAndCaption) {
  // The lead also makes a restart visible: music begun again at 0 would miss the held time of
  // about 0.5 s by far more than the 0.02 s allowed below.
  Frames(30);  // the music has been playing for half a second
  eng::AudioPlayer& music = *sound->BackgroundSource;
  ASSERT_TRUE(music.IsPlaying());

  sound->ButtonSoundClick();
  EXPECT_FALSE(sound->IsSoundOn);
  EXPECT_TRUE(music.IsPaused());
  EXPECT_EQ(caption->text, "SOUND OFF");
  EXPECT_EQ(menuButton->sprite, &offSprite);
  EXPECT_EQ(pauseButton->sprite, &offSprite);
  const float heldAt = music.Time();
  Frames(10);

  sound->ButtonSoundClick();
  EXPECT_TRUE(sound->IsSoundOn);
  EXPECT_TRUE(music.IsPlaying());
  // No frame runs between the second press and this reading, so the tolerance need not cover more
  // than about one frame (0.017 s).
  EXPECT_NEAR(music.Time(), heldAt, 0.02f) << "the music goes on where it was paused";
  EXPECT_EQ(caption->text, "SOUND ON");
  EXPECT_EQ(menuButton->sprite, &onSprite);
  EXPECT_EQ(pauseButton->sprite, &onSprite);

  // Two quick presses are counted until the window closes, one second after the first.
  EXPECT_EQ(sound->CountClick(), 2);
  EXPECT_TRUE(sound->IsCounting());
  // Ten frames already passed between the presses: 10 + 45 = 55 frames is still inside the
  // 60-frame window, and ten more make 65, which is past it.
  Frames(45);
  EXPECT_EQ(sound->CountClick(), 2);
  Frames(10);
  EXPECT_EQ(sound->CountClick(), 0);
  EXPECT_FALSE(sound->IsCounting());
}

// Once the count in one window exceeds the threshold, each further press flips openAll and
// rewrites both level limits: opening stores 5 and 80, closing stores 1 and 1. Up to the threshold
// nothing is written, so the limits stay at the 3 and 12 set beforehand.
TEST_F(SoundFixture, QuickPressesBeyondTheThresholdFlipTheHiddenLevelSwitch) {
  struct Case {
    const char* what;
    int storedOpenAll;
    int presses;
    int framesBetween;
    int openAll, maxTroll, maxOther;  // stored afterwards; -1: key not written
  };
  // The cases are built from the controller's constant, so they follow it if it changes. In the
  // last case presses come 12 frames apart, so a sixth would fall 60 frames after the first, where
  // the window ends; the count starts over before it can pass the threshold.
  const int t = SoundController::UnlockThreshold;
  const Case cases[] = {
      {"threshold presses only", 0, t, 2, -1, 3, 12},
      {"one beyond opens", 0, t + 1, 2, 1, 5, 80},
      {"two beyond flip back", 0, t + 2, 2, 0, 1, 1},
      {"one beyond closes, also over levels reached", 1, t + 1, 2, 0, 1, 1},
      {"presses spread past the window", 0, t + 3, 12, -1, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().DeleteAll();
    // A stored 0 is left out on purpose: the key stays absent, and reading it with default -1 then
    // tells "not written" from "written as 0".
    if (c.storedOpenAll) prefs().SetInt("openAll", c.storedOpenAll);
    prefs().SetInt("maxTrollPlayed", 3);
    prefs().SetInt("maxOtherPlayed", 12);
    Presses(c.presses, c.framesBetween);
    EXPECT_EQ(prefs().GetInt("openAll", -1), c.openAll);
    EXPECT_EQ(prefs().GetInt("maxTrollPlayed"), c.maxTroll);
    EXPECT_EQ(prefs().GetInt("maxOtherPlayed"), c.maxOther);
    // Seventy frames outlast the 60-frame window even if the case's last press had opened a new
    // one.
    Frames(70);  // let the window close before the next case
    ASSERT_FALSE(sound->IsCounting());
  }
}

TEST_F(SoundFixture, PressWindowStandsStillWhileTheGameIsPaused) {
  sound->ButtonSoundClick();
  // The window runs on scaled time, so ticks at scale 0 add nothing to it.
  scene().time().timeScale = 0;
  Frames(180);  // three seconds of real time
  EXPECT_TRUE(sound->IsCounting());
  EXPECT_EQ(sound->CountClick(), 1);
  // With the press made before the pause this gives threshold + 1 in one window, just enough to
  // open the switch.
  Presses(SoundController::UnlockThreshold, 10);
  EXPECT_EQ(prefs().GetInt("openAll"), 1) << "the presses made while paused share the first's window";

  scene().time().timeScale = 1;
  // None of the window was used up during the pause, so it needs its full 60 frames now; the extra
  // one covers rounding.
  Frames(61);
  EXPECT_FALSE(sound->IsCounting());
  EXPECT_EQ(sound->CountClick(), 0);
}

}  // namespace
}  // namespace lumbro::test
