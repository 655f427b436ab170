/*
 * Throws a fish up from the bottom row at intervals while the hero is near. Activation fills the
 * pool ahead of play; Update then counts the time in range and, at the interval, starts a
 * coroutine that creates the fish a frame later. The spawner's place decides when fish come, the
 * view's position where they start.
 */
#include "game/enemies/SpawnFish.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"

namespace lumbro {

namespace {
constexpr const char* kCreateFishs = "CreateFishs";
}

void SpawnFish::Awake() {
  if (!SpawnFishTranform) SpawnFishTranform = &transform();
}

void SpawnFish::OnEnable() {
  // The first fish comes after kInterval - kStartCount seconds in range, later ones after the full
  // kInterval.
  CountTime = kStartCount;
  ReadyFish();
}

void SpawnFish::ReadyFish() {
  // While the level is built, not in play: a fish is mostly gone before its spawner throws the
  // next, so two for every spawner placed cover them all. Each is taken out once, so that its
  // first leap finds its body's bookkeeping made.
  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  if (!pool.Registry().Find(Fish)) return;
  const std::string_view self = gameObject().TemplateName();
  const int spawners = self.empty() ? 1 : pool.CountAll(self) - pool.CountInactive(self);
  // With kFishPerSpawner at 2 and three spawners in use, want is 2 * (3 + 1) = 8.
  const size_t want = static_cast<size_t>(kFishPerSpawner * (spawners + 1));
  // Enough copies in the pool do not suffice: this spawner must also have taken that many out
  // itself, which m_readied remembers across activations.
  if (static_cast<size_t>(pool.CountAll(Fish)) >= want && m_readied >= want) return;
  std::vector<eng::GameObject*> fish;
  fish.reserve(want);
  for (size_t i = 0; i < want; ++i) fish.push_back(&pool.Spawn(Fish, nullptr, {0, kOutOfSight, 0}));
  // Returned only after all are out; recycling inside the first loop could hand out the same fish
  // again and again.
  for (eng::GameObject* f : fish) pool.Recycle(*f);
  m_readied = want;
}

// Keeps a fish still waiting for its frame from appearing after the spawner is switched off.
void SpawnFish::OnDisable() { StopCoroutine(kCreateFishs); }

void SpawnFish::Update() {
  const PlayerController* hero = PlayerController::Instance;
  if (!hero || !hero->PlayerTransform || !SpawnFishTranform) return;
  // Out of range the count stands still but is kept, so time from separate visits adds up.
  if (std::fabs(hero->PlayerTransform->Position().x - SpawnFishTranform->Position().x) > kRange) return;
  CountTime += scene().time().deltaTime;
  if (CountTime >= kInterval) {
    CountTime = 0;
    StartCoroutine(CreateFishs(0), kCreateFishs);
  }
}

eng::Co SpawnFish::CreateFishs(float time) {
  if (time > 0)
    co_await eng::WaitForSeconds(time);
  else
    co_await eng::NextFrame();
  CreateFish();
}

void SpawnFish::CreateFish() {
  GameMap* map = GameMap::Instance;
  if (!map || !map->GameMapTransform) return;
  eng::ObjectPool& pool = eng::ObjectPool::In(scene());
  eng::Random& random = scene().random();
  const int c = random.Range(0, 4);
  const ManagerController* mc = ManagerController::Instance;
  const float x = mc && mc->GameCameraTransform ? mc->GameCameraTransform->Position().x : transform().Position().x;
  const float r = random.Range(0.f, kSpread);
  const float y = static_cast<float>(map->Height - 1) * -kClassicTileSize;
  // Three of the four values 0 to 3 start left of the view's centre and leap right: with x = 20
  // and r = 4 the fish starts at 16.
  const bool fromLeft = c < 3;
  const eng::Vec3 at{fromLeft ? x - r : x + r, y, 0};
  eng::GameObject& fish = pool.Spawn(Fish, map->GameMapTransform, at, true);
  auto* monster = fish.GetComponent<MonsterBase>();
  if (!monster || !monster->RigidMonster) {
    // Not a fish: it could never leave again, so it goes back at once.
    if (!m_reportedBrokenFish)
      eng::Log::Error("SpawnFish: template \"" + Fish + "\" is no monster with a body; no fish leap");
    m_reportedBrokenFish = true;
    pool.Recycle(fish);
    return;
  }
  fish.transform().SetLocalScale({kFishScale, kFishScale, 1});
  const float across = random.Range(kMinAcross, kMaxAcross);
  const float up = random.Range(kMinUp, kMaxUp);
  // Set after Spawn, because the fish's activation reset zeroes its velocity.
  monster->RigidMonster->SetVelocity({fromLeft ? across : -across, up});
  // The fish is drawn leaping right.
  if (monster->_render) monster->_render->flipX = !fromLeft;
}

}  // namespace lumbro
