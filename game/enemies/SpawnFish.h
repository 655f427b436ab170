#pragma once
// The fish spawner of a water level: while the hero is within kRange units of it (across), a
// fish leaps out of the bottom row of the map every kInterval seconds, somewhere in the view;
// three in four from the left half, leaping right, the rest from the right, leaping left.
#include <cstddef>
#include <string>

#include "engine/core/Component.h"

namespace lumbro {

class SpawnFish final : public eng::Component {
 public:
  SpawnFish() : eng::Component(eng::kHookUpdate) {}
  /// Across distance to the hero within which the clock runs.
  static constexpr float kRange = 5.f;
  /// Seconds between fish, and the clock's start (so the first fish comes 2 s after he is near).
  static constexpr float kInterval = 5.f;
  static constexpr float kStartCount = 3.f;
  /// Farthest a fish starts from the view's centre, and its leap (units per second).
  static constexpr float kSpread = 8.f;
  static constexpr float kMinAcross = 3.f, kMaxAcross = 5.f;
  static constexpr float kMinUp = 6.f, kMaxUp = 8.f;
  /// Fish copies the pool makes ready for every spawner placed.
  static constexpr int kFishPerSpawner = 2;
  /// Drawn at this scale; the template is made at it.
  static constexpr float kFishScale = 0.4f;

  /// Where the spawner stands (scene setting: its own transform).
  eng::Transform* SpawnFishTranform = nullptr;
  /// Seconds since the last fish.
  float CountTime = 0;
  /// The fish's template.
  std::string Fish = "Monster8";

  /// Throws one fish.
  void CreateFish();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  eng::Co CreateFishs(float time);
  /// Makes the pool's fish ready for the spawners placed so far.
  void ReadyFish();
  static constexpr float kOutOfSight = -1000.f;
  bool m_reportedBrokenFish = false;
  size_t m_readied = 0;
};

}  // namespace lumbro
