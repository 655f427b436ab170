/*
 * Runs a column of bars upward without end: enabling spaces them out by index, and each physics
 * step raises them, sending a bar that reaches kCycle back to the bottom. Positions are local, so
 * the shaft itself can be placed anywhere.
 */
#include "game/platforms/BarUpDown.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAnimation.h"
#include "game/platforms/UpDownBar.h"

namespace lumbro {

namespace {
const std::string kGlintClip = "Lift";
}  // namespace

const char* BarUpDown::MissingPart() const {
  if (Items.empty()) return "a lift shaft without bars";
  for (const eng::Transform* bar : Items)
    if (!bar) return "a lift shaft with a missing bar";
  return nullptr;
}

// Lowers the shaft by one unit from where it stands, so a second call would lower it again.
void BarUpDown::InitBox() {
  BasicBox::InitBox();
  eng::Vec3 p = transform().Position();
  p.y -= 1.f;
  transform().SetPosition(p);
}

void BarUpDown::OnEnable() {
  BasicBox::OnEnable();
  for (size_t i = 0; i < Items.size(); ++i) {
    // A missing bar is skipped but keeps its index, leaving a gap in the column.
    if (!Items[i]) continue;
    Items[i]->SetLocalPosition({0, kSpacing * static_cast<float>(i), 0});
    if (auto* glint = Items[i]->gameObject().GetComponent<eng::SpriteAnimation>()) glint->Restart(kGlintClip);
  }
}

void BarUpDown::FixedUpdate() {
  const float rise = scene().time().fixedDeltaTime * Speed;
  for (eng::Transform* bar : Items) {
    if (!bar) continue;
    eng::Vec3 p = bar->LocalPosition();
    p.y += rise;
    if (p.y >= kCycle) {
      // The hero riding it is let go where he is, not taken down the shaft with it.
      UpDownBar::LetGo(*bar);
      p = {0, 0, 0};
    }
    bar->SetLocalPosition(p);
  }
}

}  // namespace lumbro
