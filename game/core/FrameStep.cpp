/*
 * Plays one frame by passing a FrameInput through resize, script, UI and scene tick, and reads the
 * hero's position on both sides of the tick to get his velocity. The window size is kept between
 * calls, so only a change reaches the input and the camera. Each run empties the GameEvents list
 * but leaves the quit flag set.
 */
#include "game/core/FrameStep.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvents.h"
#include "game/hero/PlayerController.h"
#include "game/play/ManagerController.h"
#include "game/ui/PageManager.h"

namespace lumbro {

FrameStep::FrameStep(eng::Scene& scene, const GameWorld& world, eng::Input& input, int width, int height)
    : m_scene(scene), m_world(world), m_input(input), m_width(width), m_height(height) {}

FrameResult FrameStep::Run(const FrameInput& in) {
  FrameResult out;
  Resize(in.width, in.height);
  if (in.script) in.script->Apply(in.frame, m_input);
  HandleUi(in, out);
  // Read after the UI has run, so a move made by a tap is not counted as velocity.
  const std::optional<float> before = HeroX();
  m_scene.Tick(in.dt);
  out.quit = GameEvents::QuitRequested();
  out.events = GameEvents::Take();
  if (const std::optional<float> after = HeroX(); before && after && in.dt > 0) {
    // At 1/60 s a step of 0.05 units gives 3 units a second; a step of 1 or more leaves heroVx at
    // 0.
    const float dx = *after - *before;
    // No run, push or ride covers a unit in one frame: a longer step is a move to a new place.
    if (std::fabs(dx) < kPlacedStep) out.heroVx = dx / in.dt;
  }
  return out;
}

std::optional<float> FrameStep::HeroX() const {
  const PlayerController* hero = m_world.hero;
  if (!hero || !hero->PlayerTransform || !hero->gameObject().ActiveInHierarchy()) return std::nullopt;
  return hero->PlayerTransform->Position().x;
}

void FrameStep::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == m_width && height == m_height)) return;
  m_width = width;
  m_height = height;
  m_input.SetWindowSize(width, height);
  if (m_world.camera) {
    m_world.camera->aspect = static_cast<float>(width) / static_cast<float>(height);
    // Cam_Width is a copy of the camera's half-width, so it has to be refreshed after the aspect
    // changes.
    if (m_world.manager) m_world.manager->Cam_Width = m_world.camera->HalfWidth();
  }
}

void FrameStep::HandleUi(const FrameInput& in, FrameResult& out) {
  if (!m_world.pages) return;
  if (in.script)
    for (const std::string& name : in.script->Clicks()) {
      std::string why;
      if (!m_world.pages->Tap(name, &why)) out.clickFailures.push_back({name, why});
    }
  // A null input withholds the keys only; the pointers are still handed over.
  m_world.pages->HandleInput(in.keysToUi ? &m_input : nullptr, m_input.Pointers(), m_width, m_height);
}

}  // namespace lumbro
