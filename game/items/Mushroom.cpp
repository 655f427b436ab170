/*
 * Carries a power-up from its box to its pool. Init or Init2 raises it through RiseOutOfBox, and
 * PlayerHitMushRoom ends it through ShrinkAway; derived kinds add their reward around that call.
 * Both helpers are free functions taking the parts as pointers, so an item that is not a Mushroom
 * can use them, and a null part is skipped.
 */
#include "game/items/Mushroom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/items/ItemMove.h"
#include "game/level/EffectSpawner.h"

namespace lumbro {

// Fills only the pointers still null. The rise and the collection call it again, so neither
// depends on Awake having run.
void Mushroom::FindParts() {
  eng::GameObject& go = gameObject();
  if (!Render) Render = go.GetComponent<eng::SpriteRenderer>();
  if (!MushroomCollider) MushroomCollider = go.GetComponent<eng::Collider2D>();
  if (!Rigid) Rigid = go.GetComponent<eng::Rigidbody2D>();
}

void Mushroom::Awake() { FindParts(); }

// Stops a rise or shrink cut short by deactivation from moving the pooled object.
void Mushroom::OnDisable() { eng::Tween::Kill(transform()); }

ItemMove* Mushroom::Walker() const { return gameObject().GetComponent<ItemMove>(); }

void Mushroom::Init() { Rise(true); }

void Mushroom::Init2() { Rise(false); }

void Mushroom::Rise(bool walkAfter) {
  FindParts();
  RiseOutOfBox(*this, Render, MushroomCollider, Rigid, walkAfter ? Walker() : nullptr);
}

void Mushroom::PlayerHitMushRoom() {
  FindParts();
  // The walker sets the position every frame, so it must stop before the item shrinks.
  if (auto* walker = Walker()) walker->SetEnabled(false);
  if (auto* effects = EffectSpawner::Instance) effects->CreateHitMushroomEffect();
  ShrinkAway(*this, MushroomCollider, Rigid);
}

void RiseOutOfBox(eng::Component& item, eng::SpriteRenderer* render, eng::Collider2D* collider, eng::Rigidbody2D* rigid,
                  eng::Component* walker) {
  eng::Transform& t = item.transform();
  // ShrinkAway leaves a pooled item at scale 0; without this reset it would come back invisible.
  t.SetLocalScale({1, 1, 1});
  if (walker) walker->SetEnabled(false);
  eng::Vec3 p = t.Position();
  p.y += 0.1f;
  t.SetPosition(p);
  if (render) render->sortingOrder = -1;
  if (collider) collider->SetEnabled(false);
  if (rigid) {
    rigid->SetGravityScale(0);
    rigid->SetVelocity({0, 0});
  }
  // The 0.1 step and the 0.56 tween add up: from y = 1 the item jumps to 1.1 and ends at 1.66.
  // Only then do collider, gravity and walker return, so nothing pushes or collects it inside the
  // box.
  eng::Tween::MoveY(t, p.y + 0.56f, 0.3f).SetEase(eng::Ease::Linear).OnComplete([render, collider, rigid, walker] {
    if (render) render->sortingOrder = 1;
    if (collider) collider->SetEnabled(true);
    if (rigid) rigid->SetGravityScale(1);
    if (walker) walker->SetEnabled(true);
  });
}

void ShrinkAway(eng::Component& item, eng::Collider2D* collider, eng::Rigidbody2D* rigid) {
  if (rigid) {
    rigid->SetGravityScale(0);
    rigid->SetVelocity({0, 0});
  }
  if (collider) collider->SetEnabled(false);
  eng::GameObject& go = item.gameObject();
  // The object is recycled only once the shrink completes, 0.1 seconds later.
  eng::Tween::Scale(item.transform(), {0, 0, 0}, 0.1f).SetEase(eng::Ease::InOutCubic).OnComplete([&go] {
    eng::ObjectPool::In(go.scene()).Recycle(go);
  });
}

}  // namespace lumbro
