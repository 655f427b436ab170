/*
 * Adds up frame time on each Break call and moves to the next picture when a stage runs out, or
 * recycles the block at the end. OnEnable resets the count and the picture.
 */
#include "game/platforms/stand_destroy_block.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"

namespace lumbro {

void stand_destroy_block::Init(float x, float y) { transform().SetPosition({x, y, 0}); }

void stand_destroy_block::OnEnable() {
  _countTime = 0;
  _indexSprite = 0;
  Show(0);
}

void stand_destroy_block::Show(int stage) {
  if (Render && stage >= 0 && stage < static_cast<int>(Sprites.size()))
    Render->SetSprite(Sprites[static_cast<size_t>(stage)]);
}

void stand_destroy_block::Break() {
  if (!gameObject().ActiveInHierarchy()) return;  // crumbled already in this very probe
  _countTime += scene().time().deltaTime;
  if (_countTime <= StageTime) return;
  // Time beyond StageTime is dropped, not carried into the next stage.
  _countTime = 0;
  ++_indexSprite;
  // With four sprites, stages 1 and 2 are shown and the third expiry recycles the block.
  if (_indexSprite < static_cast<int>(Sprites.size()) - 1)
    Show(_indexSprite);
  else
    eng::ObjectPool::In(scene()).Recycle(gameObject());
}

}  // namespace lumbro
