/*
 * Plays the game's sounds through one component that other code reaches by the static Instance,
 * set in Awake and cleared in OnDestroy. BuildSoundController creates it, fills one clip field per
 * entry of kEffects and sets up the music player; the controller owns the clips while the players
 * hold bare pointers to them. PlaySfx picks a field and hands its clip to PlayerSound, which
 * reuses an idle player or adds one. ButtonSoundClick flips IsSoundOn and also counts quick
 * presses for the hidden level switch, with CountDown closing the counting window.
 */
#include "game/ui/SoundController.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace lumbro {

SoundController* SoundController::Instance = nullptr;

void SoundController::Awake() { Instance = this; }

void SoundController::Start() {
  if (MusicAtStart && IsSoundOn) PlayerBackgroundSound();
}

void SoundController::OnDisable() {
  countClick = 0;
  // Must be cleared here: the stopped countdown can no longer do it, and while it is true no press
  // starts a new window.
  isCounting = false;
  timeCount = 0;
}

void SoundController::OnDestroy() {
  // The clips die with this component; silence every player that still points at one.
  for (eng::AudioPlayer* player : Sources) player->Stop();
  if (BackgroundSource) BackgroundSource->Stop();
  // The test keeps a controller that dies late from clearing the pointer of one that registered
  // after it.
  if (Instance == this) Instance = nullptr;
}

const eng::AudioClip* SoundController::Keep(std::unique_ptr<eng::AudioClip> clip) {
  if (!clip) return nullptr;
  // Growth of the vector moves the unique_ptrs but not the clips on the heap, so pointers handed
  // out earlier stay valid.
  clips.push_back(std::move(clip));
  return clips.back().get();
}

void SoundController::PlayerSound(const eng::AudioClip* clip) {
  if (!IsSoundOn || !clip) return;
  for (eng::AudioPlayer* player : Sources) {
    if (!player->IsPlaying()) {
      player->clip = clip;
      player->Play();
      return;
    }
  }
  auto& player = gameObject().AddComponent<eng::AudioPlayer>();
  player.clip = clip;
  player.Play();
  Sources.push_back(&player);
}

// Does not look at IsSoundOn: Start tests it before calling, and ButtonSoundClick has just set it.
void SoundController::PlayerBackgroundSound() {
  if (!BackgroundSource) return;
  // A paused track goes on where it was held; only a stopped one starts over.
  if (BackgroundSource->IsPaused())
    BackgroundSource->UnPause();
  else if (!BackgroundSource->IsPlaying())
    BackgroundSource->Play();
}

void SoundController::PlayerBackgroundStop() {
  if (BackgroundSource) BackgroundSource->Stop();
}

void SoundController::ButtonSoundClick() {
  countClick += 1;
  // Presses 1 to 7 of a window only toggle the sound; the 8th also flips the level switch, and a
  // 9th flips it back.
  if (countClick > UnlockThreshold) SwitchAllLevels();
  // Only the first press sets the time, so later presses do not lengthen the window.
  if (!isCounting) {
    timeCount = CountWindow;
    isCounting = true;
    StartCoroutine(CountDown(), "CountDown");
  }

  const eng::Sprite* picture;
  const char* caption;
  if (IsSoundOn) {
    IsSoundOn = false;
    // Pause rather than Stop, so that turning the sound on again resumes the track. Effects
    // already playing are left to run out.
    if (BackgroundSource) BackgroundSource->Pause();
    caption = "SOUND OFF";
    picture = OffSoundSprite;
  } else {
    IsSoundOn = true;
    PlayerBackgroundSound();
    caption = "SOUND ON";
    picture = OnSoundSprite;
  }
  // Without pictures the buttons keep whatever they show rather than turning into bare boxes.
  if (SoundButton && picture) SoundButton->sprite = picture;
  if (SoundPauseButton && picture) SoundPauseButton->sprite = picture;
  if (soundText) soundText->text = caption;
}

eng::Co SoundController::CountDown() {
  // Game time, so the window stands still while the game is paused.
  while (true) {
    co_await eng::NextFrame();
    timeCount -= scene().time().deltaTime;
    if (timeCount <= 0) {
      countClick = 0;
      isCounting = false;
      co_return;
    }
  }
}

// The stored maxima are overwritten, not saved: closing puts both back to 1, whatever the player
// had reached.
void SoundController::SwitchAllLevels() {
  eng::Preferences* prefs = eng::Preferences::Instance();
  if (!prefs) return;
  if (prefs->GetInt("openAll", 0) != 0) {
    prefs->SetInt("openAll", 0);
    prefs->SetInt("maxOtherPlayed", 1);
    prefs->SetInt("maxTrollPlayed", 1);
  } else {
    prefs->SetInt("openAll", 1);
    prefs->SetInt("maxOtherPlayed", OpenOtherMax);
    prefs->SetInt("maxTrollPlayed", OpenTrollMax);
  }
}

void PlaySfx(const eng::AudioClip* SoundController::*clip) {
  if (SoundController* sound = SoundController::Instance) sound->PlayerSound(sound->*clip);
}

namespace {

// Every effect, by file name under Sounds/ and the controller's field it fills.
struct Effect {
  const char* name;
  const eng::AudioClip* SoundController::*field;
};
constexpr Effect kEffects[] = {
    {"MushroomAppear", &SoundController::MushroomAppear},
    {"BrickBreak", &SoundController::BrickBreak},
    {"Click", &SoundController::Click},
    {"MonsterDie1", &SoundController::MonsterDie1},
    {"MonsterDie2", &SoundController::MonsterDie2},
    {"HitCoin", &SoundController::HitCoin},
    {"ChuiOng", &SoundController::ChuiOng},
    {"HitMushroom", &SoundController::HitMushroom},
    {"HitFollow", &SoundController::HitFollow},
    {"Fire", &SoundController::Fire},
    {"Jump", &SoundController::Jump},
    {"Death", &SoundController::Death},
    {"Flag", &SoundController::Flag},
    {"LevelClear", &SoundController::LevelClear},
    {"GameOver", &SoundController::GameOver},
    {"ExtraLife", &SoundController::ExtraLife},
    {"BossHit", &SoundController::BossHit},
};
constexpr const char* kMusic = "Music";

}  // namespace

SoundController& BuildSoundController(eng::Scene& scene, eng::AssetStore* assets) {
  eng::GameObject& object = scene.CreateObject("SoundController");
  auto& sound = object.AddComponent<SoundController>();
  auto load = [&](const std::string& name) -> const eng::AudioClip* {
    if (!assets) return nullptr;
    const auto path = assets->Resolve("Sounds/" + name, ".wav");
    return path ? sound.Keep(eng::AudioClip::LoadWav(*path)) : nullptr;
  };
  for (const Effect& effect : kEffects) sound.*effect.field = load(effect.name);

  auto& music = object.AddComponent<eng::AudioPlayer>();
  music.clip = load(kMusic);
  music.loop = true;
  music.volume = 0.6f;
  // Without a music clip BackgroundSource stays null, which turns the music methods into no-ops.
  if (music.clip) sound.BackgroundSource = &music;
  return sound;
}

std::vector<std::string> SoundFiles(const eng::AssetStore& assets) {
  std::vector<std::string> paths;
  auto add = [&](const char* name) {
    if (auto path = assets.Resolve(std::string("Sounds/") + name, ".wav")) paths.push_back(std::move(*path));
  };
  add(kMusic);
  for (const Effect& effect : kEffects) add(effect.name);
  return paths;
}

}  // namespace lumbro
