#pragma once
// The spawners other objects call while a level is played: pickups out of boxes, score texts and
// the small effects. Copies go under the map root (so the level reset collects them) unless they
// follow the hero. A template that is not registered gives nothing: the game runs on without it.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace lumbro {

class EffectSpawner final : public eng::Component {
 public:
  /// mapRoot: the level's root, parent of what the spawners place.
  explicit EffectSpawner(eng::Transform& mapRoot) : Component(eng::kHookNone), m_mapRoot(&mapRoot) {}
  static EffectSpawner* Instance;

  /// On the hero, so it follows him.
  void CreateHitGroundEffect(float x, float y);
  void CreateHitCoinEffect(float x, float y);
  /// x and y are not used: the effect sits on parent.
  void CreateCoinEffectFollowPlayer(float x, float y, eng::Transform* parent);
  void CreateCoinBonus(float x, float y);
  void CreateScoreText(float x, float y, const std::string& score);
  void CreateMushroom(float x, float y);
  void CreateFireItem(float x, float y);
  void CreateMushroomLive(float x, float y);
  void CreateStar(float x, float y);
  void CreateBrickBreakEffect(float x, float y);
  /// On the hero, a little above his origin.
  void CreateHitMushroomEffect();
  void CreatePlayerBulletKillMonsterEffect(float x, float y);

  void Awake() override;
  void OnDestroy() override;

 private:
  eng::GameObject* SpawnAt(std::string_view templateName, eng::Transform* parent, eng::Vec3 position,
                           bool worldPosition);
  /// Under the map root at the world position (x, y).
  eng::GameObject* SpawnInLevel(std::string_view templateName, float x, float y);
  eng::Transform* m_mapRoot;
};

}  // namespace lumbro
