/*
 * Steps a walker sideways through its transform: each frame it probes beside the body, then either
 * reverses or moves on.
 */
#include "game/enemies/MonsterMove1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"
#include "game/level/GameMap.h"

namespace lumbro {

void MonsterMove1::OnEnable() { MonsterBase::OnEnable(); }

void MonsterMove1::Start() { TransformMonster = &transform(); }

void MonsterMove1::Update() { Walk(_render); }

void MonsterMove1::Walk(eng::SpriteRenderer* facing) {
  if (!IsLive || !IsActive) return;
  const float d = IsMoveLeft ? -1.f : 1.f;
  const eng::Vec3 at = TransformMonster->Position();
  // Radius is half the collider's width plus 0.01: at x = 10 with width 1, walking left probes
  // from 9.49, just outside its own collider.
  const eng::Vec2 probe{at.x + d * Radius, at.y + 0.1f};
  const GameMap* map = GameMap::Instance;
  Hit = eng::Physics2D::Raycast(probe, {d, 0}, 0, map ? map->MonsterGroundMask : 0);
  bool turned = false;
  if (Hit) {
    const eng::GameObject& other = Hit.collider->gameObject();
    // A trigger on the box layer (a hidden box) is no wall.
    if (other.Layer() != Layers::Box || !Hit.collider->IsTrigger()) {
      IsMoveLeft = !IsMoveLeft;
      turned = true;
    }
    if (other.CompareTag(Tags::Bottom)) Recycle();
  }
  // The frame of a turn neither moves the walker nor flips its sprite; the next one probes the new
  // side first, so a walker blocked on both sides stays put.
  if (turned) return;
  if (IsMoveLeft && IsFacingRight) {
    if (facing) facing->flipX = true;
    IsFacingRight = false;
  } else if (!IsMoveLeft && !IsFacingRight) {
    if (facing) facing->flipX = false;
    IsFacingRight = true;
  }
  TransformMonster->SetPosition(at + eng::Vec3{d, 0, 0} * (scene().time().deltaTime * Speed));
}

}  // namespace lumbro
