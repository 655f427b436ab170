#pragma once
// The pipe plant: hidden in its pipe, it rises every kRiseEvery seconds, stays up a moment and
// sinks again, unless the hero stands next to the pipe; then it waits until he steps away. Its
// hit zone (Monster4Detect) is what hurts the hero and what his fire finds.
#include "game/enemies/MonsterBase.h"

namespace lumbro {

class Monster4 final : public MonsterBase {
 public:
  Monster4() {
    Speed = 2.f;
    IsMoveLeft = true;
  }
  /// Seconds from one rise to the next; the clock starts at kFirstCount, so the first rise comes
  /// kRiseEvery - kFirstCount seconds after waking.
  static constexpr float kRiseEvery = 5.f;
  static constexpr float kFirstCount = 2.f;
  /// Units between hidden and up, and the seconds of the way up, the stay and the way down.
  static constexpr float kRise = 1.f;
  static constexpr float kMoveTime = 1.f;
  static constexpr float kStayTime = 1.f;

  /// The hero is inside the plant's near area (its child collider that meets him).
  bool IsNearPlayer = false;
  /// The plant body that rises and sinks (scene setting); it carries the hit zone.
  eng::Transform* AttackTransform = nullptr;

  /// Its raised local position; taken when it first runs.
  eng::Vec2 RaisedPosition() const { return _normalPosition; }
  float CountTime() const { return _countTime; }

  /// The activation reset of the plant (instead of the base one): hidden, asleep, clock at
  /// kFirstCount, no tween left over from its last life.
  void OnEnable() override;
  /// First run: takes the raised position and hides the plant in its pipe.
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerExit2D(eng::Collider2D& other) override;
  void OnDisable() override;

 private:
  void Rise();
  void StopMoving();

  eng::Vec2 _normalPosition;
  bool m_hasNormalPosition = false;
  float _countTime = kFirstCount;
  int m_heroColliders = 0;  // the hero's body colliders inside the near area (he switches them)
};

}  // namespace lumbro
