/*
 * Throws a pooled shot with a random sideways and upward speed plus a spin, then leaves the flight
 * to physics until a trigger tagged Ground or Bottom sends it back to the pool.
 */
#include "game/enemies/BossBullet2.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "game/core/GameTypes.h"

namespace lumbro {

namespace {
constexpr float kMinSideSpeed = 1.f, kMaxSideSpeed = 3.f;
constexpr float kMinUpSpeed = 3.f, kMaxUpSpeed = 4.f;
constexpr float kSpinTorque = 200.f;
}  // namespace

void BossBullet2::Init(float x, float y, bool direct) {
  transform().SetPosition({x, y, 0});
  if (!Rigid) return;
  Rigid->SetVelocity({0, 0});
  Rigid->SetAngularVelocity(0);  // a reused shot does not keep its last spin
  eng::Random& random = scene().random();
  const float side = random.Range(kMinSideSpeed, kMaxSideSpeed);
  const float up = random.Range(kMinUpSpeed, kMaxUpSpeed);
  // With direct set, a side of 2 and an up of 3.5 give (-2, 3.5); the torque takes the opposite
  // sign to the sideways speed, so left and right throws mirror each other.
  Rigid->SetVelocity({direct ? -side : side, up});
  Rigid->AddTorque(direct ? kSpinTorque : -kSpinTorque);
}

void BossBullet2::OnTriggerEnter2D(eng::Collider2D& other) {
  const eng::GameObject& go = other.gameObject();
  if (go.CompareTag(Tags::Ground) || go.CompareTag(Tags::Bottom)) eng::ObjectPool::In(scene()).Recycle(gameObject());
}

}  // namespace lumbro
