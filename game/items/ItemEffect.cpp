/*
 * Plays a pooled effect by starting its burst and tweens together on enable, all timed by the same
 * lifetime, with a timer of that length recycling the object. The fields and the position are read
 * at that moment, so they must be set before activation.
 */
#include "game/items/ItemEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"

namespace lumbro {

void ItemEffect::OnEnable() {
  eng::GameObject& go = gameObject();
  if (auto* burst = go.GetComponent<eng::ParticleBurst>()) burst->Play();
  if (growTo > 0) {
    // Growth starts at 40% of the target: growTo 2 begins at scale 0.8.
    transform().SetLocalScale({growTo * 0.4f, growTo * 0.4f, 1});
    eng::Tween::Scale(transform(), {growTo, growTo, 1}, lifetime);
  }
  if (rise != 0) eng::Tween::MoveLocalY(transform(), transform().LocalPosition().y + rise, lifetime);
  if (auto* sr = go.GetComponent<eng::SpriteRenderer>()) {
    // Restores full alpha after an earlier fade, even when this use does not fade.
    sr->color = eng::Color::White();
    if (fade)
      eng::Tween::Alpha([sr] { return sr->color.a; }, [sr](float a) { sr->color.a = a; }, 0.f, lifetime)
          .SetTarget(sr)
          .SetLink(go);
  }
  Invoke("Recycle", lifetime, [this] { eng::ObjectPool::In(scene()).Recycle(gameObject()); });
}

// Kills tweens by both targets, because the fade is tied to the sprite and not to the transform.
void ItemEffect::OnDisable() {
  eng::Tween::Kill(transform());
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) eng::Tween::KillTarget(sr);
}

}  // namespace lumbro
