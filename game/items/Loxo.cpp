#include "game/items/Loxo.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAnimation.h"

namespace lumbro {

void Loxo::InitBox() {
  BasicBox::InitBox();
  // The spring stands on the floor of its cell, half a tile below the cell's centre. Its resting
  // height is taken again so that a bump settles where it stands.
  eng::Vec3 p = transform().Position();
  p.y -= 0.28f;
  transform().SetPosition(p);
  YPosition = p.y;
}

void Loxo::OnEnable() {
  BasicBox::OnEnable();
  if (auto* anim = gameObject().GetComponent<eng::SpriteAnimation>()) anim->Restart("Normal");
}

void Loxo::LoxoActive() {
  if (auto* anim = gameObject().GetComponent<eng::SpriteAnimation>()) anim->Restart("Active");
}

}  // namespace lumbro
