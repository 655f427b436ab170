#pragma once
// The guardian that comes with the star: it drops in from above, keeps station behind and above
// the hero for ten seconds, then flies off up and to the right. Its visit is the star's timer:
// the hero stays invincible until OnTienExit is raised.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class AssetStore;
class Scene;
}  // namespace eng

namespace lumbro {

class PlayerController;

class TienProtect final : public eng::Component {
 public:
  TienProtect() : Component(eng::kHookUpdate) {}
  static TienProtect* Instance;

  PlayerController* Player = nullptr;
  /// Seconds since the guardian was last activated (re-activating an active guardian keeps it).
  float time = 0;
  /// Raised once per visit, when the guardian leaves on its own.
  std::vector<std::function<void()>> OnTienExit;

  static constexpr float kEscortSeconds = 10.f;
  static constexpr float kLeaveSeconds = 12.f;
  static constexpr float kCrossSpeed = 3.f;  ///< units per second when flying to the other side
  static constexpr float kLeaveSpeed = 5.f;

  /// The guardian's image faces right at horizontal scale 1.
  bool FacingRight() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Escort(eng::Vec2 hero, float dt);
  void MoveTo(eng::Vec2 p);
  void Face(bool right);
};

/// The guardian object, built active so it registers itself; it hides at the scene's start.
TienProtect& BuildTienProtect(eng::Scene& scene, eng::AssetStore* assets, PlayerController& player);

}  // namespace lumbro
