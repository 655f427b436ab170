// The walks that take the hero out of the player's hands: into a pipe, down the flag pole,
// up to the key. Each is a chain of tweens; the hero's frame update only senses the ground
// meanwhile (_isSlipOn in a pipe, m_isPlaying false at the pole and the key).
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/hero/PlayerController.h"
#include "game/level/ClassicLoader.h"
#include "game/level/EffectSpawner.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/level/OtherMapPipe.h"
#include "game/level/Pipe.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"
#include "game/ui/SoundController.h"

namespace lumbro {

namespace {

constexpr float kPipeProbeRadius = 0.01f;
// The hero stands on a pipe when his feet are this close to the sensor's lower edge.
constexpr float kPipeStandTolerance = 0.03f;
constexpr float kPipeDepth = 1.1f;  // how far he sinks into a standing pipe
constexpr float kPipeSinkSeconds = 3.f;
constexpr int kInPipeOrder = -5;
// The hero hangs this far left of the pole and lands this far above its foot.
constexpr float kPoleSide = 0.3f;
constexpr float kPoleLanding = 0.56f;
constexpr float kSlideSecondsPerUnit = 0.25f;
constexpr float kWalkOff = 4.f;
constexpr float kWalkOffSeconds = 2.f;
constexpr float kKeyWalkSeconds = 3.f;

int Mode() { return GameMap::Instance ? GameMap::Instance->Mode : kModeNone; }

eng::SpriteRenderer* Skeleton(const eng::SpriteAnimation* animation) {
  return animation ? animation->gameObject().GetComponent<eng::SpriteRenderer>() : nullptr;
}

// The map behind a classic entry pipe is checked before the hero goes down it, once per placement.
bool TargetPlayable(Pipe& pipe) {
  if (pipe.TargetRefused) return false;
  ClassicLoader* loader = ClassicLoader::Instance;
  if (!loader) return false;
  const std::string why = loader->CheckMap2(pipe.Map);
  if (why.empty()) return true;
  eng::Log::Error(loader->DescribePipe(&pipe) + ": " + why + "; the hero stays in this level");
  pipe.TargetRefused = true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- pipes

void PlayerController::DrawBehindPipes(bool behind) {
  _order = behind ? kInPipeOrder : 1;
  if (m_playerAnimation) m_playerAnimation->SetSortingOrder(_order);
  if (eng::SpriteRenderer* sr = Skeleton(m_playerAnimation))
    sr->sortingLayer = behind ? SortingLayers::Tiles : SortingLayers::Hero;
}

void PlayerController::StartSlip() {
  _isSlipOn = true;
  PlaySfx(&SoundController::ChuiOng);
  _slipFrom = PlayerTransform->Position();
  DrawBehindPipes(true);
  _isJumping = false;  // or the jump's physics step would put his weight back
  PlayerRigid->SetGravityScale(kWeightlessGravityScale);
  if (BigCenter) BigCenter->gameObject().SetActive(false);
  if (SmallCenter) SmallCenter->gameObject().SetActive(false);
  PlayerRigid->SetVelocity({0, 0});
}

void PlayerController::StandBack() {
  PlayerTransform->SetPosition(_slipFrom);
  ResetPlayer(m_isBig);
}

void PlayerController::ComeOutInThisMap(GameMap& map) {
  const bool exit = m_pipeMode == PipeType::exit;
  eng::Transform* to = exit ? map.SpawnTransform : map.FallTransform;
  if (!to) {
    eng::Log::Error(std::string("Other map: an ") + (exit ? "exit" : "enter") + " pipe leads to the map's " +
                    (exit ? "spawn" : "fall") + " pipe, and the map has none; the hero stays");
    StandBack();
    return;
  }
  const eng::Vec3 p = to->Position();
  PlayerTransform->SetPosition({p.x, p.y, 0});
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GameCameraTransform) {
    const eng::Vec3 cam = mc->GameCameraTransform->Position();
    mc->GameCameraTransform->SetPosition({p.x, cam.y, -10});
  }
  ResetPlayer(m_isBig);
  if (mc) mc->LengMove = 0;  // the camera may scroll back from the new spot
}

void PlayerController::EndSlip() {
  _isSlipOn = false;
  DrawBehindPipes(false);
  // He died in the pipe (the level time ran out) or the level was left meanwhile: nothing to enter.
  if (!m_isPlaying || !gameObject().ActiveInHierarchy()) return;
  GameMap* map = GameMap::Instance;
  if (!map) return;
  if (map->Mode == kModeOther) {
    ComeOutInThisMap(*map);
    return;
  }
  ClassicLoader* loader = ClassicLoader::Instance;
  if (m_pipeCollider && loader && loader->LoadMap2(m_pipeCollider->Map)) {
    GameEvents::Raise("pipe");
    return;
  }
  StandBack();  // the map was checked at the probe; it has gone since (LoadMap2 said why)
}

void PlayerController::CheckPipe() {
  const eng::Vec2 at = PlayerTransform->Position().xy();
  _hit = {};
  _hit.collider = eng::Physics2D::OverlapCircle(at, kPipeProbeRadius, PipeMask);
  _hit.point = at;
  if (!_hit) return;
  const eng::GameObject& sensor = _hit.collider->gameObject();
  if (Mode() == kModeOther) {
    const auto* pipe = sensor.GetComponent<OtherMapPipe>();
    if (pipe && (pipe->Type == PipeType::exit || pipe->Type == PipeType::enter)) {
      m_pipeMode = pipe->Type;
      SlipVertical();
    }
    return;
  }
  const float lowerEdge = sensor.transform().Position().y - _hit.collider->GetBounds().size.y * 0.5f;
  if (at.y > lowerEdge + kPipeStandTolerance) return;  // higher up than the pipe's top
  Pipe* pipe = sensor.GetComponent<Pipe>();
  if (!pipe) return;
  StandOnPipe(pipe);
  if (pipe->IsOutPipe || !TargetPlayable(*pipe)) return;
  if (pipe->IsHorizontalPipe)
    SlipHorizotal();
  else
    SlipVertical();
}

void PlayerController::SlipVertical() {
  const eng::Vec3 sensor = _hit.collider->transform().Position();
  StartSlip();
  const eng::Vec3 hero = PlayerTransform->Position();
  if (m_playerAnimation) m_playerAnimation->SetFlipX(hero.x > sensor.x);
  PlayAnimation(HeroAnimations::Run, true);
  // One unit a second, over the distance to the sensor's centre.
  const float seconds = (sensor.xy() - hero.xy()).Length();
  eng::Tween::MoveX(*PlayerTransform, sensor.x, seconds).OnComplete([this] {
    PlayAnimation(HeroAnimations::Idle, true);
    eng::Tween::MoveY(*PlayerTransform, PlayerTransform->Position().y - kPipeDepth, kPipeSinkSeconds)
        .OnComplete([this] { EndSlip(); });
  });
}

void PlayerController::SlipHorizotal() {
  const eng::Vec3 sensor = _hit.collider->transform().Position();
  StartSlip();
  PlayAnimation(HeroAnimations::Run, true);
  const float seconds = (eng::Vec2{sensor.x + 1.f, sensor.y} - PlayerTransform->Position().xy()).Length();
  eng::Tween::MoveX(*PlayerTransform, sensor.x + 0.5f, seconds).OnComplete([this] { EndSlip(); });
}

void PlayerController::StopScriptedWalks() {
  eng::Tween::Kill(*PlayerTransform);
  StopCoroutine("MoveToFinish");
  if (_order == kInPipeOrder) DrawBehindPipes(false);
}

// ---------------------------------------------------------------- the flag

int PlayerController::FinishPoints(float ratio) {
  if (ratio > 0.75f) return 5000;
  if (ratio > 0.6f) return 3000;
  if (ratio > 0.5f) return 1000;
  if (ratio > 0.4f) return 500;
  if (ratio > 0.3f) return 300;
  return 100;
}

void PlayerController::PlayerHitFinish(eng::Collider2D& finish) {
  Finish* pole = Finish::Instance;
  if (!pole) {
    eng::Log::Error("Hero contact: \"" + finish.gameObject().Name() +
                    "\" is on the finish layer, but the scene has no finish pole");
    return;
  }
  ManagerController* mc = ManagerController::Instance;
  if (mc) mc->CanShowAds = true;
  const eng::Vec3 foot = pole->FinishTransform->Position();
  const eng::Vec3 hero = PlayerTransform->Position();
  const auto* box = pole->gameObject().GetComponent<eng::BoxCollider2D>();
  const float height = box ? box->GetBounds().size.y : 0.f;
  const int points = FinishPoints(height > 0 ? (hero.y - foot.y) / height : 0.f);
  if (mc) mc->AddScore(points);
  if (EffectSpawner::Instance) EffectSpawner::Instance->CreateScoreText(hero.x, hero.y, std::to_string(points));

  m_isPlaying = false;
  PlaySfx(&SoundController::Flag);
  PlayerTransform->SetPosition({finish.transform().Position().x - kPoleSide, hero.y, hero.z});
  // He caught the pole: the jump is over, or its physics step would weigh him down again, and
  // the speed it gave would wait under the slide to throw him off the pole at its end.
  _isJumping = false;
  PlayerRigid->SetGravityScale(kWeightlessGravityScale);
  PlayerRigid->SetVelocity({0, 0});
  PlayAnimation(HeroAnimations::PoleSlide, true, 1.f);
  pole->SetFlagMoveDown(hero.y);
  const eng::Vec3 target = Mode() == kModeOther ? foot : foot + eng::Vec3{-kPoleSide, kPoleLanding, 0};
  const float seconds = std::max(0.f, (hero.y - foot.y) * kSlideSecondsPerUnit);
  eng::Tween::Move(*PlayerTransform, target, seconds).SetEase(eng::Ease::Linear).OnComplete([this] {
    if (m_playerAnimation) m_playerAnimation->Play(std::string(HeroAnimations::Idle));  // the loop flag is still on
    StartCoroutine(MoveToFinish(), "MoveToFinish");
  });
}

eng::Co PlayerController::MoveToFinish() {
  const float poleX =
      Finish::Instance ? Finish::Instance->FinishTransform->Position().x : PlayerTransform->Position().x;
  PlayerTransform->SetPosition({poleX + kPoleSide, PlayerTransform->Position().y, 0});
  if (m_playerAnimation) m_playerAnimation->SetFlipX(true);  // round the pole, looking back at it
  co_await eng::WaitForSeconds(0.5);
  PlayAnimation(HeroAnimations::Run, true, 2.f);
  PlayerRigid->SetGravityScale(kGravityScale);
  if (m_playerAnimation) m_playerAnimation->SetFlipX(false);
  eng::Tween::MoveX(*PlayerTransform, PlayerTransform->Position().x + kWalkOff, kWalkOffSeconds)
      .SetEase(eng::Ease::Linear)
      .OnComplete([this] {
        m_isPlaying = false;
        ManagerController* mc = ManagerController::Instance;
        if (mc && mc->GamePageRef) mc->GamePageRef->ShowGameComplete();
      });
}

// ---------------------------------------------------------------- the key

void PlayerController::PlayerHitKey() {
  GameKey* key = GameKey::Instance;
  if (!key) {
    eng::Log::Error("Hero contact: a \"Key\" object, but the scene has no key scene");
    return;
  }
  m_isPlaying = false;
  PlayAnimation(HeroAnimations::Run, true);
  const eng::Transform& k = key->transform();
  const float spotX = k.ChildCount() > 0 ? k.GetChild(0)->Position().x : k.Position().x;
  if (m_playerAnimation) m_playerAnimation->SetFlipX(spotX < PlayerTransform->Position().x);
  eng::Tween::MoveX(*PlayerTransform, spotX, kKeyWalkSeconds).SetEase(eng::Ease::Linear).OnComplete([this] {
    PlayAnimation(HeroAnimations::Idle, true);
    if (GameKey::Instance) GameKey::Instance->Show();
  });
  if (ManagerController::Instance) ManagerController::Instance->CanShowAds = true;
}

}  // namespace lumbro
