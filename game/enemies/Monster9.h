#pragma once
// The dropping flyer: one object kept in the scene, switched on by a map that asks for it. It
// hovers at mid-height on a carrier that follows the view, patrols to and fro across it and
// every kDropEvery seconds drops a walker, as long as fewer than three of the walkers it dropped
// are still about the hero. A stomp or a knock-out stops it: it falls out of the level.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/enemies/MonsterBase.h"

namespace eng {
class GameObject;
}

namespace lumbro {

class Monster9 final : public MonsterBase {
 public:
  Monster9();
  ~Monster9() override;
  Monster9(const Monster9&) = delete;
  Monster9& operator=(const Monster9&) = delete;
  static Monster9* Instance;
  /// The current map asks for the flyer (its "Monster" layer has the number for it).
  static bool Active;

  static constexpr float kDropEvery = 3.f;
  /// Dropped walkers farther from the hero than this are forgotten.
  static constexpr float kTrackRange = 8.f;
  /// More tracked walkers than this, and it drops none.
  static constexpr size_t kMostTracked = 2;
  /// Walkers of its own it lets live at once, tracked or not; beyond, it drops none either, so a
  /// closed room cannot fill up with walkers that came and went out of its range.
  static constexpr size_t kMostAlive = 6;
  /// Half the width of its patrol in the carrier's x, and its step per frame.
  static constexpr float kLength = 5.f;
  static constexpr float kStep = 0.03f;

  /// The carrier that follows the view; the flyer is its child (scene setting).
  eng::Transform* SpaceTransform = nullptr;
  /// The walkers it has dropped and still tracks.
  std::vector<eng::GameObject*> Monsters;
  /// Patrol direction.
  bool _moveLeft = false;
  /// The walkers it drops: two in three the first, else the second.
  std::string WalkerTemplate = "Monster1";
  std::string ShellTemplate = "Monster2";

  /// Starts the flyer at its place over the view; it drops its first walker kDropEvery s later.
  void ActiveMonster();
  /// Hides the flyer and stops its drops.
  void DeactiveMonster();
  /// One drop, unless enough of its walkers are about.
  void SpawnEnemy();
  /// Every walker it dropped that is still in the level.
  const std::vector<eng::GameObject*>& Dropped() const { return m_dropped; }
  /// It has been hit and is falling.
  bool IsFalling() const;

  /// Creation: its start place, then the base setup.
  void Awake() override;
  /// The base reset, then weightless and still.
  void OnEnable() override;
  void Update() override;
  /// Falls without score and stops dropping.
  void KillMonsterMode1() override;
  /// The base knock-out (30 points), then it falls and stops dropping.
  void KillMonsterMode2() override;
  void OnDisable() override;

 protected:
  /// Not pooled: leaving the level hides it.
  void Recycle() override;

 private:
  void Fall();
  void Patrol();
  /// Walkers of its own that have left the view go back to the pool.
  void ForgetLeftBehind();

  eng::Vec3 _speed{kStep, 0, 0};
  eng::Vec3 _spacePosition;
  float _length = kLength;
  eng::Vec2 _startPosition;
  std::vector<eng::GameObject*> m_dropped;
};

}  // namespace lumbro
