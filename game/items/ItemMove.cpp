/*
 * Moves a walker sideways by setting its transform each frame, after a short ray ahead checks for
 * something solid.
 */
#include "game/items/ItemMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

namespace {
constexpr float kFeet = 0.2f;  // the look ahead runs this far below the object's origin
constexpr float kLookAhead = 0.28f;
}  // namespace

uint32_t WalkerGroundMask() {
  const auto* hero = PlayerController::Instance;
  return hero ? hero->GroundMask : Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Box);
}

// Each activation starts out to the right, whatever direction the last use ended in.
void ItemMove::OnEnable() { _isMoveLeft = false; }

void ItemMove::Update() { Walk(); }

void ItemMove::Walk() {
  const eng::Vec3 p = transform().Position();
  const eng::Vec2 direction{_isMoveLeft ? -1.f : 1.f, 0};
  Hit = eng::Physics2D::Raycast({p.x, p.y - kFeet}, direction, kLookAhead, WalkerGroundMask());
  // Triggers do not turn the walker. On a solid hit it only flips direction and stands still for
  // this frame; the next frame's ray looks the other way.
  if (Hit && !Hit.collider->IsTrigger()) {
    _isMoveLeft = !_isMoveLeft;
    return;
  }
  transform().SetPosition({p.x + direction.x * Speed * scene().time().deltaTime, p.y, p.z});
}

}  // namespace lumbro
