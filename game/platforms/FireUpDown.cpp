/*
 * Moves a fireball up and down at a speed that follows the square of a clock. Awake saves the
 * template's local position, OnEnable puts a reused copy back there, and InitBox records the world
 * position to which Update snaps the end of each fall. Update does nothing while IsActived is
 * false; a trigger tagged Active sets it.
 */
#include "game/platforms/FireUpDown.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAnimation.h"
#include "game/core/GameTypes.h"

namespace lumbro {

namespace {
constexpr float kHalfGravity = 0.5f * 9.8f;
// The clock runs this many times faster than game time.
constexpr float kClockRate = 4.f;
const std::string kFlameClip = "Leap";
}  // namespace

// The sum of Update's steps over one rise: the speed is Speed × 4.9 × t² while t runs from MaxTime
// to 0 at 4 per second, which integrates to MaxTime³ / (3 × 4). The defaults give 3 × 4.9 / 12 =
// 1.225 units, reached in 0.25 s.
float FireUpDown::LeapHeight() const { return Speed * kHalfGravity * MaxTime * MaxTime * MaxTime / 12.f; }

const char* FireUpDown::MissingPart() const {
  return FireUpDownTransform ? nullptr : "a leaping fire without its fireball";
}

void FireUpDown::Awake() {
  if (FireUpDownTransform) m_restLocal = FireUpDownTransform->LocalPosition();
}

void FireUpDown::Rest() {
  IsMovingUp = true;
  TimeMove = MaxTime;
  if (Render) Render->flipY = false;
}

void FireUpDown::OnEnable() {
  BasicBox::OnEnable();
  Rest();
  // A copy recycled mid-leap must not take its old height for the start of the next level's.
  if (FireUpDownTransform) FireUpDownTransform->SetLocalPosition(m_restLocal);
  if (Render)
    if (auto* flame = Render->gameObject().GetComponent<eng::SpriteAnimation>()) flame->Restart(kFlameClip);
}

void FireUpDown::InitBox() {
  Rest();
  BasicBox::InitBox();
  if (FireUpDownTransform) StartPosition = FireUpDownTransform->Position().xy();
}

void FireUpDown::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Active)) IsActived = true;
}

void FireUpDown::Update() {
  if (!IsActived || !FireUpDownTransform) return;
  const float dt = scene().time().deltaTime;
  // The square keeps the step positive even when the clock has run slightly below 0 at the top.
  const float step = kHalfGravity * TimeMove * TimeMove * dt * Speed;
  eng::Vec3 p = FireUpDownTransform->Position();
  if (IsMovingUp) {
    p.y += step;
    TimeMove -= kClockRate * dt;
    if (TimeMove <= 0) {
      IsMovingUp = false;
      if (Render) Render->flipY = true;
    }
  } else {
    p.y -= step;
    TimeMove += kClockRate * dt;
    if (TimeMove >= MaxTime) {
      Rest();
      p = {StartPosition.x, StartPosition.y, p.z};
    }
  }
  FireUpDownTransform->SetPosition(p);
}

}  // namespace lumbro
