#pragma once
// The play state of the game in progress: coins, score, lives, seconds left, the checkpoint,
// the stored classic progress, and the camera that follows the hero.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace eng {
class Camera;
}

namespace lumbro {

class GamePage;
class PopupViewAds;
class PlayerController;

class ManagerController final : public eng::Component {
 public:
  static ManagerController* Instance;

  bool CanShowAds = false;            ///< the classic continue offer may still be made
  eng::Vec3 CheckPoint;               ///< last sampled hero position
  eng::Camera* GameCamera = nullptr;  ///< scene: the orthographic game camera
  eng::Transform* GameCameraTransform = nullptr;
  PlayerController* Player = nullptr;            ///< scene: the hero (named PlayerController in the design)
  GamePage* GamePageRef = nullptr;               ///< scene: the in-game page with the top bar
  lumbro::PopupViewAds* PopupViewAds = nullptr;  ///< scene: the view-an-ad panel (nothing opens it)
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;  ///< camera bounds of the current map
  int TimePlay = 0;                              ///< seconds left in the level
  int Score = 0;
  int Coin = 0;
  int Live = 0;                        ///< lives; the troll counter may go below zero
  eng::CoroutineId CountPlayTime = 0;  ///< the running level timer, or 0
  float LengMove = 0;                  ///< furthest camera x reached in this level
  float Cam_Width = 0;                 ///< half the visible width of the game camera

  void AddCoin(int coin);
  void AddScore(int score);
  void AddLive(int live);
  void UpdateTopBar();
  void CreateNewLevel();
  void StartCountTime();
  void StopCountTime();
  void SaveCheckPoint();
  void LoadInfor();
  void SaveGame();
  void Reset();
  void NextLevel();
  /// The camera follow of one frame (runs in LateUpdate, after the hero has moved).
  void UpdateCameraPosition();
  /// Where the camera goes to frame the hero at this position, inside the level's bounds (and
  /// not held back by how far it has scrolled).
  eng::Vec3 FollowTarget(eng::Vec3 heroPosition) const;
  /// Whether the hero, standing where he is, would be seen clear of the on-screen play buttons
  /// once the camera frames him: the only spots the checkpoint takes, for a continue brings him
  /// back there.
  bool HeroClearOfTouchButtons() const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  eng::Co CountTime();
  eng::Co CheckPointSequence();
  void PulseText(eng::Transform* text);
  eng::Vec3 _temposition;
  eng::Vec3 _refV;
};

/// A stored number that must lie in [lo, hi] (a world, a level, a highest level reached): a value
/// outside, from a damaged or edited file, is clamped with one warning naming the key, and the
/// clamped value is stored in its place.
int ReadStoredInt(const char* key, int fallback, int lo, int hi);

/// No purse or lives counter is ever earned past this in play, and adding any reward to it
/// cannot wrap an int.
inline constexpr int kMaxStoredCount = 999'999'999;

/// The default and the range play gives one stored number of the progress.
struct StoredRule {
  const char* key;  ///< the key, or its prefix when byPrefix ("TrollLive" + level)
  int fallback;     ///< the value of an absent key
  int lo, hi;       ///< what play can store
  bool byPrefix = false;
};

/// The rule of a key of the progress ("CCoin", "TrollLive3"...); nullptr for any other key.
const StoredRule* FindStoredRule(std::string_view key);
/// A stored number of the progress, read through ReadStoredInt with its rule's default and range
/// (a key without a rule: default 0, any int).
int ReadStoredNumber(const std::string& key);

}  // namespace lumbro
