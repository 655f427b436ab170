#include "game/misc/UnscaledTimeParticle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleBurst.h"

namespace lumbro {

void UnscaledTimeParticle::Start() { particle = gameObject().GetComponent<eng::ParticleBurst>(); }

void UnscaledTimeParticle::Update() {
  eng::Time& time = scene().time();
  if (time.timeScale >= 0.01f) return;
  // The children are looked up each paused frame rather than cached: a child may be destroyed or
  // added while the effect lives, and a stale pointer here would be a crash.
  bursts.clear();
  gameObject().GetComponentsInChildren(bursts);
  if (bursts.empty()) return;
  // A burst has no public step of its own length: it steps by the frame's game delta, so for one
  // extra step that delta is the real one. Nothing else runs in between.
  const float gameDelta = time.deltaTime;
  time.deltaTime = time.unscaledDeltaTime;
  for (eng::ParticleBurst* burst : bursts)
    if (burst->IsActiveAndEnabled() && burst->IsPlaying()) burst->Update();
  time.deltaTime = gameDelta;
}

}  // namespace lumbro
