/*
 * Runs a single flyer that is switched on and off instead of being pooled. ActiveMonster resets
 * it, places it and starts the repeating drop; from then on Update patrols while the hero is
 * playing, and the timer calls SpawnEnemy. Two lists hold the drops, Monsters for those near the
 * hero and m_dropped for those still active, and both are pruned when a drop is due. Gravity
 * doubles as state: above zero means hit and falling, which ends the patrol until the next
 * activation.
 */
#include "game/enemies/Monster9.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"

namespace lumbro {

Monster9* Monster9::Instance = nullptr;
bool Monster9::Active = false;

namespace {
constexpr const char* kSpawnEnemy = "SpawnEnemy";
constexpr float kWalkerScale = 1.2f;
// How far past the view's edges a walker it dropped may be before it counts as left behind.
constexpr float kViewMargin = 1.f;
}  // namespace

Monster9::Monster9() {
  Speed = 2.f;
  IsMoveLeft = true;
  Instance = this;
  Active = false;
  Monsters.reserve(kMostAlive + 1);
  m_dropped.reserve(kMostAlive + 1);
}

Monster9::~Monster9() {
  if (Instance == this) Instance = nullptr;
}

void Monster9::Awake() {
  // Kept as an offset from the carrier, before any patrol step moves it, so each activation can
  // start from the same place.
  _startPosition = transform().LocalPosition().xy();
  MonsterBase::Awake();
}

void Monster9::OnEnable() {
  MonsterBase::OnEnable();
  if (RigidMonster) {
    // The base reset leaves gravity at 2, which IsFalling would read as a hit, so it has to be
    // cleared after that call.
    RigidMonster->SetGravityScale(0);
    RigidMonster->SetVelocity({0, 0});
  }
}

void Monster9::OnDisable() {
  MonsterBase::OnDisable();
  CancelInvoke(kSpawnEnemy);
  // The level reset takes the walkers back; the next level's walkers are none of its own.
  Monsters.clear();
  m_dropped.clear();
}

void Monster9::ActiveMonster() {
  CancelInvoke(kSpawnEnemy);
  Monsters.clear();
  m_dropped.clear();
  Active = true;
  gameObject().SetActive(true);
  const GameMap* map = GameMap::Instance;
  _spacePosition.y = map ? static_cast<float>(map->Height) * -kClassicTileSize * 0.5f : 0.f;
  TransformMonster->SetLocalPosition({_startPosition.x, _startPosition.y, 0});
  // Called directly so that the reset also happens if the object was already active.
  OnEnable();
  _moveLeft = false;
  Patrol();
  InvokeRepeating(kSpawnEnemy, kDropEvery, kDropEvery, [this] { SpawnEnemy(); });
}

void Monster9::DeactiveMonster() {
  Active = false;
  gameObject().SetActive(false);
  CancelInvoke(kSpawnEnemy);
}

void Monster9::Recycle() { DeactiveMonster(); }

bool Monster9::IsFalling() const { return RigidMonster && RigidMonster->GravityScale() > 0; }

void Monster9::Update() {
  if (IsFalling()) {
    // Its own way out: once it has fallen below the level it hides until a map asks again.
    const GameMap* map = GameMap::Instance;
    // A stomp starts no fall-out coroutine, so this check is what hides the flyer after one.
    if (map && map->BottomZone && TransformMonster->Position().y < map->BottomZone->Position().y) Recycle();
    return;
  }
  const PlayerController* hero = PlayerController::Instance;
  if (hero && hero->IsPlaying()) Patrol();
}

void Monster9::Patrol() {
  const ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GameCameraTransform) _spacePosition.x = mc->GameCameraTransform->Position().x;
  if (SpaceTransform) SpaceTransform->SetPosition(_spacePosition);
  // A fixed step per frame, as the flyer always has.
  eng::Vec3 local = TransformMonster->LocalPosition();
  // Crossing from -5 to 5 at 0.03 a frame takes about 334 frames; the turn comes just after the
  // limit is passed.
  if (_moveLeft) {
    local = local - _speed;
    if (local.x < -_length) _moveLeft = false;
  } else {
    local = local + _speed;
    if (local.x > _length) _moveLeft = true;
  }
  TransformMonster->SetLocalPosition(local);
  if (_render) _render->flipX = _moveLeft;  // drawn facing right
}

void Monster9::ForgetLeftBehind() {
  const ManagerController* mc = ManagerController::Instance;
  const eng::Camera* camera = mc ? mc->GameCamera : nullptr;
  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  for (size_t i = 0; i < m_dropped.size();) {
    eng::GameObject* walker = m_dropped[i];
    bool gone = !walker->ActiveInHierarchy();
    if (!gone && camera) {
      const eng::Vec3 view = camera->transform().Position();
      const eng::Vec3 at = walker->transform().Position();
      // With a half width of 8 and the view at x = 20, a walker at 29.5 is out, since 9.5 exceeds
      // 8 + 1.
      const bool outOfView = std::fabs(at.x - view.x) > camera->HalfWidth() + kViewMargin ||
                             std::fabs(at.y - view.y) > camera->orthographicSize + kViewMargin;
      if (outOfView) {
        pool.Recycle(*walker);
        gone = true;
      }
    }
    if (gone)
      m_dropped.erase(m_dropped.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void Monster9::SpawnEnemy() {
  // Runs first so that walkers it recycles are already inactive when the loop below prunes
  // Monsters.
  ForgetLeftBehind();
  const PlayerController* hero = PlayerController::Instance;
  const eng::Vec2 heroAt = hero && hero->PlayerTransform ? hero->PlayerTransform->Position().xy() : eng::Vec2{};
  for (size_t i = 0; i < Monsters.size();) {
    const eng::GameObject* walker = Monsters[i];
    const eng::Vec2 d = walker->transform().Position().xy() - heroAt;
    if (!walker->ActiveInHierarchy() || std::sqrt(d.x * d.x + d.y * d.y) > kTrackRange)
      Monsters.erase(Monsters.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  // Three tracked walkers or six live ones block the drop; the timer keeps running and tries again
  // 3 seconds later.
  if (Monsters.size() > kMostTracked || m_dropped.size() >= kMostAlive) return;
  GameMap* map = GameMap::Instance;
  if (!map || !map->GameMapTransform) return;
  const int k = scene().random().Range(0, 3);
  const bool shell = k == 1;
  eng::GameObject& walker = eng::ObjectPool::In(scene()).Spawn(
      shell ? ShellTemplate : WalkerTemplate, map->GameMapTransform, TransformMonster->Position(), true);
  // Done after Spawn, because the walker's activation reset sets the scale back to 1.
  if (!shell) walker.transform().SetLocalScale({kWalkerScale, kWalkerScale, kWalkerScale});
  walker.SetName(shell ? "Mon2" : "Mon1");
  Monsters.push_back(&walker);
  m_dropped.push_back(&walker);
}

void Monster9::Fall() {
  // Weight makes IsFalling true, which switches Update from patrolling to watching for the bottom.
  if (RigidMonster) RigidMonster->SetGravityScale(1);
  if (_collider) _collider->SetEnabled(false);
  CancelInvoke(kSpawnEnemy);
}

void Monster9::KillMonsterMode1() {
  if (!IsLive) return;
  IsLive = false;
  Fall();
}

void Monster9::KillMonsterMode2() {
  if (!IsLive) return;
  // The base call needs IsLive still set; Fall must follow, since the base throws the flyer upward
  // but gives it no weight.
  MonsterBase::KillMonsterMode2();
  Fall();
}

}  // namespace lumbro
