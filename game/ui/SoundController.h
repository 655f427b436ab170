#pragma once
// The game's one audio component: short effects on a pool of players that grows to the largest
// number heard at once, the background music, the sound on/off button of the menu and the
// pause panel, and a hidden switch behind that button that opens or closes every troll and
// other-maps level at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/AudioClip.h"

namespace eng {
class AssetStore;
class AudioPlayer;
class Scene;
class UIImage;
class UIText;
struct Sprite;
}  // namespace eng

namespace lumbro {

class SoundController final : public eng::Component {
 public:
  /// Presses of the sound button within one window after which every further press in that
  /// window flips the hidden level switch (so the 8th quick press is the first to flip it).
  static constexpr int UnlockThreshold = 7;
  /// Seconds of game time the counting window stays open from its first press.
  static constexpr float CountWindow = 1.0f;
  /// The stored maxima the hidden switch writes when it opens every level.
  static constexpr int OpenTrollMax = 5;
  static constexpr int OpenOtherMax = 80;

  static SoundController* Instance;

  eng::UIImage* SoundButton = nullptr;       ///< the menu's toggle; may be null
  eng::UIImage* SoundPauseButton = nullptr;  ///< the pause panel's toggle; may be null
  const eng::Sprite* OnSoundSprite = nullptr;
  const eng::Sprite* OffSoundSprite = nullptr;
  eng::AudioPlayer* BackgroundSource = nullptr;  ///< the music; may be null
  bool IsSoundOn = true;                         ///< effects play only while true; not stored
  std::vector<eng::AudioPlayer*> Sources;        ///< effect players, on this object; never shrinks
  const eng::AudioClip *MushroomAppear = nullptr, *BrickBreak = nullptr, *Click = nullptr, *MonsterDie1 = nullptr,
                       *MonsterDie2 = nullptr, *HitCoin = nullptr, *ChuiOng = nullptr, *HitMushroom = nullptr,
                       *HitFollow = nullptr, *Fire = nullptr, *Jump = nullptr;
  // The moments a player should hear: the hero's death, the flag caught, a level cleared, the
  // last life lost, a life gained, a blow landed on a boss.
  const eng::AudioClip *Death = nullptr, *Flag = nullptr, *LevelClear = nullptr, *GameOver = nullptr,
                       *ExtraLife = nullptr, *BossHit = nullptr;
  eng::UIText* soundText = nullptr;  ///< caption "SOUND ON" / "SOUND OFF"; may be null
  bool MusicAtStart = true;          ///< start the background music at Start when sound is on

  SoundController() : eng::Component(eng::kHookNone) {}

  /// Plays one effect on the first idle player, adding a player when all are busy.
  void PlayerSound(const eng::AudioClip* clip);
  void PlayerBackgroundSound();
  void PlayerBackgroundStop();
  /// The press handler of both sound buttons.
  void ButtonSoundClick();

  int CountClick() const { return countClick; }
  bool IsCounting() const { return isCounting; }
  float TimeCount() const { return timeCount; }

  /// Keeps a loaded clip alive as long as the controller (the players only point at clips).
  const eng::AudioClip* Keep(std::unique_ptr<eng::AudioClip> clip);

  void Awake() override;
  void Start() override;
  /// Deactivation stops the window's countdown, so it closes the window too.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  eng::Co CountDown();
  void SwitchAllLevels();

  int countClick = 0;
  bool isCounting = false;
  float timeCount = 0;
  std::vector<std::unique_ptr<eng::AudioClip>> clips;
};

/// Plays one of the controller's clips, if there is a controller: PlaySfx(&SoundController::Flag).
void PlaySfx(const eng::AudioClip* SoundController::*clip);

/// Makes the "SoundController" object with every clip loaded from assets/Sounds/<Name>.wav and
/// a looping background player on Sounds/Music (started at Start while MusicAtStart and
/// IsSoundOn hold). A missing clip leaves its field null, with the loader's error logged; assets may be null.
SoundController& BuildSoundController(eng::Scene& scene, eng::AssetStore* assets);

/// The files BuildSoundController loads, the music first (it is wanted at once and is the
/// longest to decode): what the app hands to eng::AudioClip::DecodeAhead at start.
std::vector<std::string> SoundFiles(const eng::AssetStore& assets);

}  // namespace lumbro
