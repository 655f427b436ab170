#include "game/hero/TienProtect.h"

#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderers.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"

namespace lumbro {

TienProtect* TienProtect::Instance = nullptr;

namespace {
constexpr eng::Vec2 kDropIn{0, 4};
constexpr eng::Vec2 kLeaveTarget{20, 20};
constexpr float kArrived = 0.01f;
constexpr float kTrail = 5.f;  // fraction of the way to the station per second while trailing

eng::Vec2 MoveTowards(eng::Vec2 from, eng::Vec2 to, float maxStep) {
  const eng::Vec2 d = to - from;
  const float len = d.Length();
  if (len <= maxStep || len == 0.f) return to;
  return from + d * (maxStep / len);
}
}  // namespace

void TienProtect::Awake() { Instance = this; }

void TienProtect::Start() { gameObject().SetActive(false); }

void TienProtect::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TienProtect::OnEnable() {
  if (Player && Player->PlayerTransform) MoveTo(Player->PlayerTransform->Position().xy() + kDropIn);
  time = 0;
}

bool TienProtect::FacingRight() const { return transform().LocalScale().x > 0; }

void TienProtect::Face(bool right) {
  eng::Vec3 s = transform().LocalScale();
  s.x = right ? std::fabs(s.x) : -std::fabs(s.x);
  transform().SetLocalScale(s);
}

void TienProtect::MoveTo(eng::Vec2 p) { transform().SetPosition({p, 0}); }

void TienProtect::Update() {
  const float dt = scene().time().deltaTime;
  if (!Player || !Player->PlayerTransform) return;
  const eng::Vec2 hero = Player->PlayerTransform->Position().xy();
  if (time < kEscortSeconds) {
    Escort(hero, dt);
  } else if (time <= kLeaveSeconds) {
    MoveTo(MoveTowards(transform().Position().xy(), hero + kLeaveTarget, kLeaveSpeed * dt));
    Face(true);
  } else {
    gameObject().SetActive(false);
    const auto listeners = OnTienExit;  // a listener may add or drop listeners
    for (const auto& listener : listeners)
      if (listener) listener();
  }
  time += dt;
}

void TienProtect::Escort(eng::Vec2 hero, float dt) {
  const eng::Vec2 g = transform().Position().xy();
  // The station is behind the hero: on his right when he faces left, on his left otherwise.
  const bool heroLeft = Player->FacingLeft();
  const eng::Vec2 s = hero + eng::Vec2{heroLeft ? 0.5f : -0.5f, 1.f};
  const bool onFarSide = heroLeft ? g.x < s.x : g.x > s.x;
  if (onFarSide) {
    // Crossing over after the hero turned: fly straight there, facing the way it flies, and
    // take the hero's facing once it has arrived.
    const eng::Vec2 next = MoveTowards(g, s, kCrossSpeed * dt);
    MoveTo(next);
    Face(heroLeft);
    if (std::fabs(s.x - next.x) <= kArrived) Face(!heroLeft);
  } else {
    MoveTo(g + (s - g) * eng::Clamp(kTrail * dt, 0.f, 1.f));
    Face(!heroLeft);
  }
}

TienProtect& BuildTienProtect(eng::Scene& scene, eng::AssetStore* assets, PlayerController& player) {
  eng::GameObject& go = scene.CreateObject("TienProtect");
  go.SetActive(false);
  auto& sr = go.AddComponent<eng::SpriteRenderer>();
  sr.sortingLayer = SortingLayers::Hero;
  sr.sortingOrder = 2;  // in front of the hero, whose order is 1
  auto& anim = go.AddComponent<eng::SpriteAnimation>();
  if (assets) anim.set = assets->LoadAnimations("Hero/guardian");
  anim.loop = true;
  anim.Play("bay");
  auto& guardian = go.AddComponent<TienProtect>();
  guardian.Player = &player;
  go.SetActive(true);  // creation: Instance; its start hides it until a star calls it
  return guardian;
}

}  // namespace lumbro
