/*
 * Gives the star the same rise and shrink as the mushrooms through their shared helpers, with
 * ItemMove2 as its walker. Collection also activates the guardian's object, if one exists.
 */
#include "game/items/Star.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/hero/TienProtect.h"
#include "game/items/ItemMove2.h"
#include "game/items/Mushroom.h"
#include "game/level/EffectSpawner.h"

namespace lumbro {

void Star::Init() {
  eng::GameObject& go = gameObject();
  // The walker is passed in so that it stays off during the rise; its bounce would otherwise set
  // the velocity meanwhile.
  RiseOutOfBox(*this, go.GetComponent<eng::SpriteRenderer>(), go.GetComponent<eng::CircleCollider2D>(),
               go.GetComponent<eng::Rigidbody2D>(), go.GetComponent<ItemMove2>());
}

void Star::OnDisable() { eng::Tween::Kill(transform()); }

void Star::PlayerHitStar() {
  if (auto* guardian = TienProtect::Instance) guardian->gameObject().SetActive(true);
  if (auto* effects = EffectSpawner::Instance) effects->CreateHitMushroomEffect();
  eng::GameObject& go = gameObject();
  // Stops the bouncing first, so it cannot set a new velocity after ShrinkAway zeroes it.
  if (auto* walker = go.GetComponent<ItemMove2>()) walker->SetEnabled(false);
  ShrinkAway(*this, go.GetComponent<eng::CircleCollider2D>(), go.GetComponent<eng::Rigidbody2D>());
}

}  // namespace lumbro
