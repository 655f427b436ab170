/*
 * Switches the object's RotateParticle off when enabled and on again when a collider tagged Active
 * enters the trigger.
 */
#include "game/platforms/Motor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GameTypes.h"
#include "game/misc/RotateParticle.h"

namespace lumbro {

void Motor::Init(float x, float y) { transform().SetPosition({x, y, 0}); }

// Looked up afresh on each call. A missing component is logged and gives null, so both callers
// test the result.
RotateParticle* Motor::Spin() {
  auto* spin = gameObject().GetComponent<RotateParticle>();
  if (!spin) eng::Log::Error("Motor: \"" + gameObject().Name() + "\" has no RotateParticle component");
  return spin;
}

void Motor::OnEnable() {
  if (RotateParticle* spin = Spin()) spin->SetEnabled(false);
}

void Motor::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!other.gameObject().CompareTag(Tags::Active)) return;
  if (RotateParticle* spin = Spin()) spin->SetEnabled(true);
}

}  // namespace lumbro
