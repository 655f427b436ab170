#include "game/misc/RotateParticle.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace lumbro {

void RotateParticle::Start() { cachedTransform = &transform(); }

void RotateParticle::Update() {
  if (!cachedTransform) cachedTransform = &transform();
  // Kept in [0, 360) so an effect that spins for a whole session does not lose precision.
  float angle = std::fmod(cachedTransform->Rotation() + RotateSpeed.z * scene().time().deltaTime, 360.f);
  if (angle < 0) angle += 360.f;
  cachedTransform->SetRotation(angle);
}

}  // namespace lumbro
