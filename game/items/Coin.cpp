/*
 * Runs a level coin from showing to collection and back to its pool. PlayerHitCoin turns the
 * collider off and starts "Hide"; the end of that clip, reported through the callback set in
 * Awake, recycles the object.
 */
#include "game/items/Coin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/SpriteAnimation.h"
#include "game/level/EffectSpawner.h"

namespace lumbro {

eng::CircleCollider2D* Coin::Collider() { return gameObject().GetComponent<eng::CircleCollider2D>(); }

void Coin::Awake() {
  if (!CoinAnimator) CoinAnimator = gameObject().GetComponent<eng::SpriteAnimation>();
  if (CoinAnimator)
    CoinAnimator->onComplete = [this](const std::string& clip) {
      // Other clips finish here too; only the end of "Hide" may recycle the coin.
      if (clip == "Hide") EndHideCoin();
    };
}

// Undoes what collection changed, since a coin reused from the pool returns with its collider off.
void Coin::OnEnable() {
  if (CoinAnimator) CoinAnimator->Restart("Show");
  if (auto* c = Collider()) c->SetEnabled(true);
}

void Coin::PlayerHitCoin() {
  const eng::Vec3 p = transform().Position();
  if (auto* effects = EffectSpawner::Instance) effects->CreateHitCoinEffect(p.x, p.y);
  // Off before the clip plays, so the vanishing coin cannot be touched a second time.
  if (auto* c = Collider()) c->SetEnabled(false);
  // Without its clips the coin cannot wait for the end of "Hide", so it goes at once.
  if (CoinAnimator && CoinAnimator->set)
    CoinAnimator->Restart("Hide");
  else
    EndHideCoin();
}

void Coin::EndHideCoin() { eng::ObjectPool::In(scene()).Recycle(gameObject()); }

}  // namespace lumbro
