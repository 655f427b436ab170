/*
 * Plays one level inside the process, a frame at a time. The constructor wires a fresh input,
 * preferences, scene and world together; Step or StepScript then opens a frame and hands over to
 * Tick, which runs the game's frame step and copies the outcome into m_state. Assets, input and
 * preferences are installed as process-wide instances, so the lifetimes of two runs must not
 * overlap. Check LoadError before the first step.
 */
#include "tools/bot/LevelRun.h"

#include <system_error>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Preferences.h"
#include "game/core/FrameStep.h"
#include "game/core/GameEvents.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelStart.h"
#include "game/hero/PlayerController.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"

namespace lumbro::bot {
// Expects a single bit: a mask such as 3 matches no case and comes out as LCtrl, the key of kFire.
eng::Key KeyOf(int bit) {
  switch (bit) {
    case kRight: return eng::Key::Right;
    case kLeft: return eng::Key::Left;
    case kDown: return eng::Key::Down;
    case kJump: return eng::Key::Space;
    default: return eng::Key::LCtrl;
  }
}

const char* KeyName(int bit) {
  switch (bit) {
    case kRight: return "right";
    case kLeft: return "left";
    case kDown: return "down";
    case kJump: return "space";
    default: return "lctrl";
  }
}

std::string LevelId::Name() const {
  if (other) return "other" + std::to_string(level);
  return troll ? "level100_" + std::to_string(level) : "level" + std::to_string(world) + "_" + std::to_string(level);
}

LevelRun::LevelRun(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                   unsigned long long seed, ViewSize view) {
  std::error_code ec;
  // Must come before the Preferences are built on this folder; ec keeps a filesystem failure from
  // throwing.
  std::filesystem::remove(prefsDir / "prefs.json", ec);
  std::filesystem::create_directories(prefsDir, ec);
  eng::AssetStore::SetInstance(&assets);
  m_prefs = std::make_unique<eng::Preferences>(prefsDir.string());
  eng::Preferences::SetInstance(m_prefs.get());
  eng::Input::SetInstance(&m_input);
  m_input.SetWindowSize(view.width, view.height);
  m_scene = std::make_unique<eng::Scene>();
  // Seeded before the scene is built, so draws made while building or starting it repeat from play
  // to play.
  m_scene->random().Seed(seed);
  GameSceneSettings settings;
  settings.aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  m_world = std::make_unique<GameWorld>(BuildGameScene(*m_scene, &assets, settings));
  m_scene->FlushStarts();
  m_step = std::make_unique<FrameStep>(*m_scene, *m_world, m_input, view.width, view.height);
  const GameMode mode = id.other ? kModeOther : id.troll ? kModeTroll : kModeClassic;
  m_loadError = StartLevel(*m_world, {mode, id.other ? 0 : id.world, id.level, {}});
  GameEvents::Take();  // nothing of an earlier play may count for this one
}

// The step goes first because it was built on the scene and the world, and the scene goes while
// input and preferences are still installed.
LevelRun::~LevelRun() {
  m_step.reset();
  m_scene.reset();
  GameEvents::Take();
  eng::Input::SetInstance(nullptr);
  eng::Preferences::SetInstance(nullptr);
}

void LevelRun::Step(uint8_t keys) {
  m_input.BeginFrame();
  // Sets the released keys too, or a key held in the last frame would stay down: 9 presses Right
  // and Space and lifts the other three.
  for (int bit = 1; bit < (1 << kKeyBits); bit <<= 1)
    m_input.SetKey(KeyOf(bit), (keys & bit) != 0, eng::Input::kScriptSource);
  Tick({});
}

void LevelRun::StepScript(eng::ScriptedInput& script, long frame) {
  m_input.BeginFrame();
  Tick({.script = &script, .frame = frame});
}

void LevelRun::Tick(FrameInput in) {
  in.keysToUi = false;  // the bot plays with keys, which must not move a menu focus
  // Both flags stay set once raised; no later frame clears them.
  for (const std::string& e : m_step->Run(in).events) {
    if (e == "complete") m_state.completed = true;
    if (e == "death") m_state.died = true;
  }
  ++m_state.frame;
  const PlayerController& hero = *m_world->hero;
  const auto pos = hero.PlayerTransform->Position();
  m_state.x = pos.x;
  m_state.y = pos.y;
  m_state.grounded = hero.IsGrounded();
  m_state.big = hero.IsBig();
  m_state.playing = hero.IsPlaying();
  const GameMap& map = *m_world->map;
  m_state.mapRight = static_cast<float>(map.Width) * map._size;
  m_state.mapBottom = 0.5f * map._size - static_cast<float>(map.Height) * map._size;
  // An active key overrides an active pole, being looked at last; with neither active, goalX keeps
  // its earlier value.
  for (const eng::Component* exit :
       {static_cast<const eng::Component*>(Finish::Instance), static_cast<const eng::Component*>(GameKey::Instance)}) {
    if (exit && exit->gameObject().ActiveSelf()) m_state.goalX = exit->transform().Position().x;
  }
}

}  // namespace lumbro::bot
