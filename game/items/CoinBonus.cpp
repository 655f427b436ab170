/*
 * Animates the coin popping out of a box with chained tweens, then recycles it. Each stage starts
 * in the completion of the one before.
 */
#include "game/items/CoinBonus.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"

namespace lumbro {

void CoinBonus::Init(float x, float y) {
  // For a box at y = 2 the coin starts at 2.28, peaks at 3.28 and is recycled at 2.78.
  _position = {x, y + 0.28f};
  transform().SetPosition({_position.x, _position.y, transform().Position().z});
  auto* sr = gameObject().GetComponent<eng::SpriteRenderer>();
  // The last use faded the sprite to alpha 0, so a reused coin needs its colour back.
  if (sr) sr->color = eng::Color::White();
  eng::Tween::MoveY(transform(), _position.y + 1.f, 0.3f).OnComplete([this, sr] {
    if (sr)
      eng::Tween::Color([sr] { return sr->color; }, [sr](eng::Color c) { sr->color = c; }, {1, 1, 1, 0}, 0.2f)
          .SetTarget(sr)
          .SetLink(gameObject());
    eng::Tween::MoveY(transform(), _position.y + 0.5f, 0.2f).OnComplete([this] {
      eng::ObjectPool::In(scene()).Recycle(gameObject());
    });
  });
}

// Stops both the movement and the fade, so neither goes on acting on a pooled coin.
void CoinBonus::OnDisable() {
  eng::Tween::Kill(transform());
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) eng::Tween::KillTarget(sr);
}

}  // namespace lumbro
