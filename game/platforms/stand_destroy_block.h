#pragma once
// A block that crumbles while the hero stands on it: the hero's ground check calls Break()
// every time it finds the block under his feet. Each 0.3 s of standing shows the next stage of
// Sprites; when the next would be the last one, the block goes back to its pool instead (so the
// last picture is never shown). Time stood adds up over visits until the block is placed again.
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class SpriteRenderer;
struct Sprite;
}  // namespace eng

namespace lumbro {

class stand_destroy_block final : public eng::Component {
 public:
  stand_destroy_block() : Component(eng::kHookNone) {}

  eng::SpriteRenderer* Render = nullptr;
  std::vector<const eng::Sprite*> Sprites;  ///< the stages of crumbling, intact first

  /// World position of the map point.
  void Init(float x, float y);
  void OnEnable() override;
  void Break();

  static constexpr float StageTime = 0.3f;  ///< seconds of standing a stage lasts

 private:
  void Show(int stage);

  float _countTime = 0;  // seconds stood on the current stage
  int _indexSprite = 0;  // current stage
};

}  // namespace lumbro
