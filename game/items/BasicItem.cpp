/*
 * Bumps, breaks and opens the boxes the hero hits from below. A hit starts a chain of tweens, and
 * at the top of the rise whatever lies just above the box is collected or killed. The box then
 * either settles back or, for a big hero and the right box, breaks and returns to the pool. One
 * static flag, IsMoving, is shared by all boxes, so a hit during another box's bump is ignored.
 * InitBox has to run once the box is in place, because the bump returns to the height it records.
 */
#include "game/items/BasicItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/tween/Tween.h"
#include "game/core/GameTypes.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/PlayerController.h"
#include "game/items/Coin.h"
#include "game/items/ItemSound.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"
#include "game/misc/ItemInfors.h"
#include "game/play/ManagerController.h"

namespace lumbro {

bool BasicBox::IsMoving = false;

namespace {
constexpr float kBumpHeight = 0.3f;
constexpr float kBumpUp = 0.1f, kBumpDown = 0.1f, kBumpSettle = 0.04f;
}  // namespace

float BasicBox::X() const { return transform().Position().x; }
float BasicBox::Y() const { return transform().Position().y; }

void BasicBox::InitBox() {
  IsMoving = false;
  YPosition = transform().Position().y;
}

// A pooled box can open again each time it is enabled.
void BasicBox::OnEnable() { IsActived = false; }

void BasicBox::OnDisable() {
  // A box recycled mid-bump must not be moved by its old tweens once it is placed again.
  eng::Tween::Kill(transform());
}

void BasicBox::PlayerHitBox() {
  if (IsMoving) return;
  eng::Transform& t = transform();
  const float top = t.LocalPosition().y + kBumpHeight;
  const auto* hero = PlayerController::Instance;
  IsMoving = true;
  // Only a box named "5" breaks, and this branch has no way down: Break itself clears IsMoving.
  if (hero && hero->IsBig() && gameObject().Name() == "5") {
    eng::Tween::MoveLocalY(t, top, kBumpUp).SetEase(eng::Ease::Linear).OnComplete([this] { Break(); });
    return;
  }
  SetOrder(1);
  eng::Tween::MoveLocalY(t, top, kBumpUp).SetEase(eng::Ease::Linear).OnComplete([this] {
    CheckCoinAbove();
    // With rest height 2, the box rises to 2.3, drops to 1.99 and settles at 2, in 0.24 seconds
    // altogether.
    eng::Tween::MoveLocalY(transform(), YPosition - 0.01f, kBumpDown).SetEase(eng::Ease::Linear).OnComplete([this] {
      eng::Tween::MoveLocalY(transform(), YPosition, kBumpSettle).SetEase(eng::Ease::Linear).OnComplete([this] {
        SetOrder(0);
        IsMoving = false;
      });
    });
  });
}

void BasicBox::Break() {
  CheckCoinAbove();
  PlayItemSound(ItemSound::BrickBreak);
  if (auto* manager = ManagerController::Instance) manager->AddScore(ItemInfors::BreakStoneScore);
  if (auto* effects = EffectSpawner::Instance) {
    effects->CreateScoreText(X(), Y(), std::to_string(ItemInfors::BreakStoneScore));
    effects->CreateBrickBreakEffect(X(), Y());
  }
  CheckCoinAbove();
  eng::ObjectPool::In(scene()).Recycle(gameObject());
  IsMoving = false;
}

void BasicBox::CheckCoinAbove() {
  const auto* hero = PlayerController::Instance;
  if (!hero) return;
  // The ray yields a single hit, so one call handles at most one coin or monster.
  const eng::RaycastHit2D hit = eng::Physics2D::Raycast({X(), Y()}, {0, 1}, kClassicTileSize, hero->DetectMask);
  if (!hit) return;
  eng::GameObject& other = hit.collider->gameObject();
  if (other.CompareTag(Tags::Coin)) {
    if (auto* manager = ManagerController::Instance) manager->AddCoin(1);
    if (auto* coin = other.GetComponent<Coin>()) coin->PlayerHitCoin();
  } else if (other.CompareTag(Tags::Monster)) {
    if (auto* monster = other.GetComponent<MonsterBase>()) monster->KillMonsterMode2();
  }
}

bool BasicBox::BoxBelow() const {
  const auto* hero = PlayerController::Instance;
  const uint32_t mask = hero ? hero->BoxMask : Layers::Bit(Layers::Box);
  // Starting half a unit below the centre and reaching 0.01 further, the ray finds only a box
  // practically touching this one.
  return static_cast<bool>(eng::Physics2D::Raycast({X(), Y() - 0.5f}, {0, -1}, 0.01f, mask));
}

// The object stays active; Reveal makes it solid and visible again.
void BasicBox::Hide() {
  if (auto* box = gameObject().GetComponent<eng::Collider2D>()) box->SetTrigger(true);
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) sr->SetEnabled(false);
}

void BasicBox::OpenOnce(void (*release)(float x, float y)) {
  if (IsActived) return;
  IsActived = true;
  Reveal();
  release(X(), Y());
  // The qualified call runs this bump even where a subclass overrides PlayerHitBox. If another box
  // is moving, the content is still released but this box doesn't bump.
  BasicBox::PlayerHitBox();
}

void BasicBox::Reveal() {
  if (auto* box = gameObject().GetComponent<eng::Collider2D>()) box->SetTrigger(false);
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) sr->SetEnabled(true);
  ShowUsed();
}

void BasicBox::SetLook(const eng::Sprite* sprite) {
  // A null sprite keeps the current look.
  if (!sprite) return;
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) sr->SetSprite(sprite);
}

void BasicBox::ShowUsed() {
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxActived);
}

void BasicBox::SetOrder(int order) {
  if (auto* sr = gameObject().GetComponent<eng::SpriteRenderer>()) sr->sortingOrder = order;
}

}  // namespace lumbro
