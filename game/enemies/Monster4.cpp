#include "game/enemies/Monster4.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/core/GameTypes.h"

namespace lumbro {

void Monster4::OnEnable() {
  StopMoving();
  if (AttackTransform && m_hasNormalPosition)
    AttackTransform->SetLocalPosition({_normalPosition.x, _normalPosition.y - kRise, 0});
  IsActive = false;
  IsLive = true;
  IsMoveLeft = true;
  _countTime = kFirstCount;
  IsNearPlayer = false;
  m_heroColliders = 0;
}

void Monster4::OnDisable() {
  MonsterBase::OnDisable();
  // A recycled plant must not finish its last rise in its next life.
  StopMoving();
}

void Monster4::StopMoving() {
  eng::Tween::Kill(transform());
  if (AttackTransform) eng::Tween::Kill(*AttackTransform);
}

void Monster4::Start() {
  if (!AttackTransform) return;
  _normalPosition = AttackTransform->LocalPosition().xy();
  m_hasNormalPosition = true;
  AttackTransform->SetLocalPosition({_normalPosition.x, _normalPosition.y - kRise, 0});
}

void Monster4::Update() {
  if (!IsActive) return;
  _countTime += scene().time().deltaTime;
  // The clock runs on while the hero is near, so the plant rises the moment he steps away.
  if (_countTime >= kRiseEvery && !IsNearPlayer) {
    _countTime = 0;
    Rise();
  }
}

void Monster4::Rise() {
  if (!AttackTransform || !m_hasNormalPosition) return;
  AttackTransform->SetLocalPosition({_normalPosition.x, _normalPosition.y - kRise, 0});
  eng::Transform& plant = *AttackTransform;
  const float up = _normalPosition.y;
  eng::Tween::MoveLocalY(plant, up, kMoveTime).OnComplete([&plant, up] {
    eng::Tween::MoveLocalY(plant, up - kRise, kMoveTime).SetDelay(kStayTime);
  });
}

void Monster4::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::Player)) {
    ++m_heroColliders;
    IsNearPlayer = true;
  }
  // Rooted in its pipe, it never falls: the fall-out zone under a low map may reach its near
  // area, and must not take it away.
  if (!other.gameObject().CompareTag(Tags::Bottom)) MonsterBase::OnTriggerEnter2D(other);
}

void Monster4::OnTriggerExit2D(eng::Collider2D& other) {
  if (!other.gameObject().CompareTag(Tags::Player)) return;
  if (m_heroColliders > 0) --m_heroColliders;
  IsNearPlayer = m_heroColliders > 0;
}

}  // namespace lumbro
