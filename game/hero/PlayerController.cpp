/*
 * Drives the hero: keys and touch flags become running, jumping and attacks, and box probes find
 * what he stands on, bumps, stomps or touches. Update senses the ground, moves him, then tests
 * stomps before overlaps, while FixedUpdate handles a jump's fall and head bumps. Running shifts
 * the transform by _curSpeed; jumps and bounces set the body's velocity. SwitchSize fills the
 * _boundsize that the probes measure with, so a size must be set first. A hit shrinks a big hero
 * or starts Die, which clears m_isPlaying and leads through LoadNewLevel to a continue offer or
 * game over.
 */
#include "game/hero/PlayerController.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Renderers.h"
#include "game/core/GameEvents.h"
#include "game/enemies/BossBase.h"
#include "game/enemies/GunBullet.h"
#include "game/enemies/Monster8.h"
#include "game/enemies/MonsterBase.h"
#include "game/hero/TienProtect.h"
#include "game/items/BasicItem.h"
#include "game/items/Coin.h"
#include "game/items/Loxo.h"
#include "game/items/Mushroom.h"
#include "game/items/Star.h"
#include "game/level/EffectSpawner.h"
#include "game/level/GameMap.h"
#include "game/misc/ItemInfors.h"
#include "game/platforms/stand_destroy_block.h"
#include "game/play/ManagerController.h"
#include "game/services/Base.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/GamePage.h"
#include "game/ui/SoundController.h"
#include "game/ui/UiHelpers.h"

namespace lumbro {

PlayerController* PlayerController::Instance = nullptr;

namespace {
constexpr eng::Vec2 kUp{0, 1}, kDown{0, -1}, kRight{1, 0}, kLeft{-1, 0};
const eng::Color kWhite{1, 1, 1, 1};
const eng::Color kBlinkGrey{0.5f, 0.5f, 0.5f, 0.5f};

bool Held(eng::Key key) { return eng::Input::Instance() && eng::Input::Instance()->GetKey(key); }
bool Pressed(eng::Key key) { return eng::Input::Instance() && eng::Input::Instance()->GetKeyDown(key); }

void PlaySound(const eng::AudioClip* SoundController::*clip) {
  if (auto* s = SoundController::Instance) s->PlayerSound(s->*clip);
}

/// The component a tagged object must carry; a level object without it is a broken template,
/// reported and skipped rather than trusted.
template <class T>
T* Carried(const eng::GameObject& object, const char* what) {
  T* t = object.GetComponent<T>();
  if (!t) eng::Log::Error("Hero contact: \"" + object.Name() + "\" has no " + what + " component");
  return t;
}
}  // namespace

void PlayerController::Awake() {
  Instance = this;
  SetSmall();
}

void PlayerController::Start() {
  // The star's invincibility lasts exactly as long as the guardian's visit.
  if (TienProtect::Instance) TienProtect::Instance->OnTienExit.push_back([this] { OnTienExit(); });
  // The hero waits, hidden, until a level is loaded.
  gameObject().SetActive(false);
}

void PlayerController::OnDestroy() {
  // A newer hero may already have taken Instance in its own Awake; that one must not be cleared.
  if (Instance == this) Instance = nullptr;
}

// The probes treat this point as the middle of the feet: they add the full _boundsize.y to reach
// the head and half of it for the body's centre. The collider object of each size must therefore
// have its origin at the bottom of its box.
eng::Vec2 PlayerController::ProbeOrigin() const {
  return m_colliderTransform ? m_colliderTransform->Position().xy() : PlayerTransform->Position().xy();
}

float PlayerController::HeroX() const { return PlayerTransform->Position().x; }

bool PlayerController::FacingLeft() const { return m_playerAnimation && m_playerAnimation->FlipX(); }

void PlayerController::PlayAnimation(std::string_view name, bool loop, float speed) {
  if (!m_playerAnimation) return;
  m_playerAnimation->loop = loop;
  m_playerAnimation->SetTimeScale(speed);
  m_playerAnimation->Play(std::string(name));
}

// ---------------------------------------------------------------- frame and physics step

void PlayerController::Update() {
  SenseGround();
  // Dying, a scripted walk or the pause panel: gravity and the landing check only.
  if (m_isPlaying && !_isSlipOn) {
    RunKeys();
    DownAction();
    JumpKeys();
    AttackKeys();
    // Stomps go first: the bounce gives him upward speed, and CheckCollition lets a monster hurt
    // him only at vertical speed 0.
    CheckHitMonster();
    CheckCollition();
    // Kept last, after the moves: next frame MoveLeft and MoveRight compare with it to see whether
    // he is stuck.
    _oldPosition = PlayerTransform->Position().xy();
  }
  // A touch press counts in its own frame only, obeyed or not.
  m_touchJumpPressed = m_touchFirePressed = false;
}

void PlayerController::FixedUpdate() {
  if (!_isJumping) return;
  const eng::Vec2 v = PlayerRigid->Velocity();
  if (v.y <= 0.f) {
    // The jump ends only once he no longer rises: just after take-off the ground probe, which
    // reaches 0.1 units down, can still find the floor.
    if (_isGrounded) {
      _isJumping = false;
    } else {
      PlayerRigid->SetGravityScale(kFallingGravityScale);
      PlayAnimation(HeroAnimations::JumpFall, false, 1.f);
    }
  }
  eng::Collider2D* box = CheckHeader();
  if (box && PlayerRigid->Velocity().y >= 0.f) {
    // A tiny downward speed ends the rise at once and sends the next step into the falling branch
    // above; it also keeps the velocity test from accepting another box on the way down.
    PlayerRigid->SetVelocity({PlayerRigid->Velocity().x, -0.001f});
    // Otherwise a held jump key would go on adding upward speed under the box.
    _canJumpHigher = false;
    if (auto* basic = box->gameObject().GetComponent<BasicBox>()) basic->PlayerHitBox();
  }
}

// One ground probe a frame serves both the landing check and the new grounded state: nothing
// between the two (the landing only sets the gravity scale and spawns a body-less effect) can
// change what the probe finds. The head probe is the physics step's alone: it bumps boxes there.
void PlayerController::SenseGround() {
  const bool grounded = CheckGround();
  if (!_isGrounded && grounded) Landing();
  _isGrounded = grounded;
}

void PlayerController::Landing() {
  PlayerRigid->SetGravityScale(kGravityScale);
  const eng::Vec3 p = PlayerTransform->Position();
  if (EffectSpawner::Instance) EffectSpawner::Instance->CreateHitGroundEffect(p.x, p.y);
}

// ---------------------------------------------------------------- probes

bool PlayerController::CheckGround() {
  // A strip as wide as the hero is cast 0.1 units down from his feet. The probe has a side effect,
  // Break on crumbling blocks, so a second call in a frame would count them twice.
  eng::Physics2D::BoxCastAll(ProbeOrigin(), {_boundsize.x, 0.01f}, 0, kDown, 0.1f, GroundMask, m_hits);
  bool ground = false;
  for (const auto& hit : m_hits) {
    if (hit.collider->IsTrigger()) continue;
    ground = true;
    // Every block under his feet that crumbles (he may stand on two) counts this frame.
    if (hit.collider->gameObject().CompareTag(Tags::Destroy))
      if (auto* block = hit.collider->gameObject().GetComponent<stand_destroy_block>()) block->Break();
  }
  return ground;
}

eng::Collider2D* PlayerController::CheckHeader() {
  const eng::Vec2 o = ProbeOrigin() + eng::Vec2{0, _boundsize.y};
  // The centre ray goes first so that, with two boxes overhead, the one above his middle is
  // chosen; the wide strip then catches a box that only a shoulder meets. Boxes already IsActived
  // are passed over, and null means there is none to bump.
  const eng::RaycastHit2D ray = eng::Physics2D::Raycast(o, kUp, 0.05f, BoxMask);
  if (ray) {
    auto* box = ray.collider->gameObject().GetComponent<BasicBox>();
    if (box && !box->IsActived) return ray.collider;
  }
  eng::Physics2D::BoxCastAll(o, {_boundsize.x, 0.02f}, 0, kUp, 0.05f, BoxMask, m_hits);
  for (const auto& hit : m_hits) {
    auto* box = hit.collider->gameObject().GetComponent<BasicBox>();
    if (box && !box->IsActived) return hit.collider;
  }
  return nullptr;
}

bool PlayerController::WayFree(float direction, float distance) {
  // A sliver as tall as the hero is cast from his centre, so distance counts from there and must
  // exceed half his width to reach past his side.
  const eng::Vec2 o = ProbeOrigin() + eng::Vec2{0, _boundsize.y * 0.5f};
  const eng::RaycastHit2D hit =
      eng::Physics2D::BoxCast(o, {0.01f, _boundsize.y}, 0, direction > 0 ? kRight : kLeft, distance, GroundMask);
  return !hit || hit.collider->IsTrigger();
}

// ---------------------------------------------------------------- running

void PlayerController::MoveLeft() {
  if (!m_isPlaying) return;
  const float dt = scene().time().deltaTime;
  const float playSpeed = std::fabs(_curSpeed * 0.5f);
  if (m_playerAnimation) m_playerAnimation->SetTimeScale(playSpeed);
  _isMoving = true;
  // Positive _curSpeed runs right, negative left. Pressing left while still sliding right shows
  // the turn, and the sprite is not flipped until the speed has dropped to 0 or below.
  if (_curSpeed > 0.f) {
    PlayAnimation(HeroAnimations::Turn, false, playSpeed);
    _isDrifting = true;
  } else {
    _isDrifting = false;
  }
  if (!_isDrifting && m_playerAnimation) m_playerAnimation->SetFlipX(true);
  // _curSpeed is negative when running left, so subtracting adds this frame's step: width 0.8,
  // speed -5 and dt 0.02 give 0.408 + 0.1 = 0.508 from the centre.
  const bool free = WayFree(-1.f, _boundsize.x * 0.51f - _curSpeed * dt);
  if (!_isJumping && !_isDrifting) PlayAnimation(HeroAnimations::Run, true, playSpeed);
  const ManagerController* mc = ManagerController::Instance;
  if (free) {
    // He may not run left of this bound, one box width right of LengMove - Cam_Width: 20 - 8 + 0.8
    // gives 12.8. Without a manager the bound is too far away to matter.
    const float leftLimit = mc ? mc->LengMove - mc->Cam_Width + _boundsize.x : -1e9f;
    if (HeroX() > leftLimit) {
      // _timeToLerp is a rate: each frame closes dt * _timeToLerp of the gap to full speed. With
      // rate 2, dt 0.02 and full speed 5, a start from rest gives -0.2, then about -0.39. Clamp01
      // keeps a long frame from overshooting.
      _curSpeed = eng::Lerp(_curSpeed, -_moveSpeed, eng::Clamp01(dt * _timeToLerp));
      PlayerTransform->TranslateLocal({_curSpeed * dt, 0, 0});
    }
  } else if (_oldPosition.x - HeroX() <= 0.0001f) {
    _curSpeed = 0;
    if (m_playerAnimation) m_playerAnimation->SetTimeScale(1);
  }
}

void PlayerController::MoveRight() {
  if (!m_isPlaying) return;
  const float dt = scene().time().deltaTime;
  const float playSpeed = std::fabs(_curSpeed * 0.5f);
  if (m_playerAnimation) m_playerAnimation->SetTimeScale(playSpeed);
  _isMoving = true;
  if (_curSpeed < 0.f && _isGrounded) {
    PlayAnimation(HeroAnimations::Turn, false, playSpeed);
    _isDrifting = true;
  } else {
    _isDrifting = false;
  }
  if (!_isDrifting && m_playerAnimation) m_playerAnimation->SetFlipX(false);
  const bool free = WayFree(1.f, _boundsize.x * 0.51f + _curSpeed * dt);
  if (!_isJumping && !_isDrifting) PlayAnimation(HeroAnimations::Run, true, playSpeed);
  if (free) {
    _curSpeed = eng::Lerp(_curSpeed, _moveSpeed, eng::Clamp01(dt * _timeToLerp));
    PlayerTransform->TranslateLocal({_curSpeed * dt, 0, 0});
  } else if (HeroX() - _oldPosition.x <= 0.00001f) {
    _curSpeed = 0;
    if (m_playerAnimation) m_playerAnimation->SetTimeScale(1);
  }
  // Pushing against something for 0.1 s probes for a side pipe.
  if (_isGrounded && HeroX() == _oldPosition.x) {
    // The equality holds only if neither this call nor the physics has shifted him since the last
    // frame. Once the count is full, DownAction uses the raised _isMoveDown later in the same
    // Update. Coasting zeroes the count.
    _countTimePress += dt;
    if (_countTimePress >= 0.1f) {
      _countTimePress = 0;
      _isMoveDown = true;
    }
  }
}

// With no direction pressed the speed decays instead of stopping dead. Speeds within 0.1 of zero,
// and leftward ones at the left bound, are cut to 0, which also ends the long tail of the Lerp.
void PlayerController::Coasting(float dt) {
  _countTimePress = 0;
  const ManagerController* mc = ManagerController::Instance;
  const float leftLimit = mc ? mc->LengMove - mc->Cam_Width + _boundsize.x : -1e9f;
  if (_curSpeed > 0.1f) {
    if (WayFree(1.f, 2.f * _boundsize.x)) PlayerTransform->TranslateLocal({_curSpeed * dt, 0, 0});
  } else if (_curSpeed < -0.1f && HeroX() > leftLimit) {
    if (WayFree(-1.f, 2.f * _boundsize.x)) PlayerTransform->TranslateLocal({_curSpeed * dt, 0, 0});
  } else {
    _curSpeed = 0;
  }
  if (_isGrounded) {
    // Five times the air rate: with _timeToLerp 2 and dt 0.02, a speed of 5 falls to 4 on the
    // ground but to 4.8 in the air.
    _curSpeed = eng::Lerp(_curSpeed, 0.f, eng::Clamp01(dt * _timeToLerp * 5.f));
    if (!_isJumping && !_isAttacking) PlayAnimation(HeroAnimations::Idle, true, 1.f);
  } else {
    _curSpeed = eng::Lerp(_curSpeed, 0.f, eng::Clamp01(dt * _timeToLerp));
  }
}

void PlayerController::RunKeys() {
  if (Held(eng::Key::Left) || _isMoveLeft)
    MoveLeft();
  else if (Held(eng::Key::Right) || _isMoveRight)
    MoveRight();
  else
    Coasting(scene().time().deltaTime);
}

void PlayerController::DownAction() {
  if (!(Held(eng::Key::Down) || _isMoveDown)) return;
  _isMoveDown = false;
  if (_isGrounded && !_isSlipOn) CheckPipe();
}

void PlayerController::JumpKeys() {
  if (Pressed(eng::Key::Space) || m_touchJumpPressed)
    Jump();
  else if (Held(eng::Key::Space) || m_touchJumpHeld)
    JumpHigher();
}

void PlayerController::AttackKeys() {
  if (Pressed(eng::Key::LCtrl) || Pressed(eng::Key::RCtrl) || m_touchFirePressed) PlayerAttack();
}

// ---------------------------------------------------------------- jumping

void PlayerController::Jump() {
  if (!m_isPlaying || !_isGrounded) return;
  _isGrounded = false;
  PlaySound(&SoundController::Jump);
  PlayerRigid->SetGravityScale(kGravityScale);
  const eng::Vec3 p = PlayerTransform->Position();
  if (EffectSpawner::Instance) EffectSpawner::Instance->CreateHitGroundEffect(p.x, p.y);
  _canJumpHigher = true;
  PlayAnimation(HeroAnimations::JumpStart, false, 1.f);
  // Switches on FixedUpdate's handling and holds back the running and idle clips.
  _isJumping = true;
  PlayerRigid->SetVelocity({PlayerRigid->Velocity().x, 10.f});
  _timeForJumpHigher = 0;
}

void PlayerController::JumpHigher() {
  if (!_canJumpHigher) return;
  // Holding adds 6.4 units per second for each second, for about 0.25 s at most: some 1.6 on top
  // of Jump's 10, whatever the frame rate.
  if (_timeForJumpHigher < 0.25f) {
    const float dt = scene().time().deltaTime;
    _timeForJumpHigher += dt;
    PlayerRigid->SetVelocity(PlayerRigid->Velocity() + eng::Vec2{0, dt * 6.4f});
  } else {
    _canJumpHigher = false;
  }
}

// Leaves _isJumping as it is: in a running jump FixedUpdate later swaps in the falling scale,
// otherwise the rebound scale stays until something such as Landing resets it.
void PlayerController::SmallJump(float v) {
  PlayerRigid->SetGravityScale(kReboundGravityScale);
  PlayerRigid->SetVelocity({PlayerRigid->Velocity().x, v});
}

void PlayerController::PlayerHitLoxo(eng::Collider2D& loxoCollider) {
  // The touched collider is the spring's own or the trigger on its top.
  const eng::Transform* parent = loxoCollider.transform().Parent();
  auto* loxo = loxoCollider.gameObject().GetComponent<Loxo>();
  if (!loxo && parent) loxo = parent->gameObject().GetComponent<Loxo>();
  if (loxo)
    loxo->LoxoActive();
  else
    eng::Log::Error("Hero contact: \"" + loxoCollider.gameObject().Name() + "\" has no Loxo component");
  PlayerRigid->SetGravityScale(kGravityScale);
  // Marked as a jump so that FixedUpdate handles the fall. At the same gravity, 15 against Jump's
  // 10 rises 2.25 times as high, leaving JumpHigher aside. Running speed survives, since it is
  // kept in _curSpeed and not in the body.
  _isJumping = true;
  PlayerRigid->SetVelocity({0, 15.f});
}

void PlayerController::PlayerHitBar() {
  if (!_isMoving) _curSpeed = 0;
}

void PlayerController::ResetFacingDirect() {
  if (m_playerAnimation) m_playerAnimation->SetFlipX(false);
}

// ---------------------------------------------------------------- contacts

void PlayerController::CheckHitMonster() {
  if (PlayerRigid->Velocity().y > 0.f) return;  // rising: nothing is under the feet to stomp
  // This refills m_hits, the list the ground and head probes also use, so nothing called inside
  // the loop may run one of them.
  eng::Physics2D::BoxCastAll(ProbeOrigin(), {_boundsize.x, 0.01f}, 0, kDown, 0.1f, MonsterMask, m_hits);
  for (const auto& hit : m_hits) {
    const eng::GameObject& other = hit.collider->gameObject();
    if (other.CompareTag(Tags::Monster)) {
      // A walker the hero stands level with is not stomped; a fish leaping past his feet is.
      if (_isGrounded && !other.GetComponent<Monster8>()) continue;
      auto* monster = Carried<MonsterBase>(other, "MonsterBase");
      if (!monster) continue;
      monster->KillMonsterMode1();
      if (!monster->NotForceToPlayer) SmallJump(5.f);
    } else if (other.CompareTag(Tags::GunBullet)) {
      if (_isGrounded) continue;
      if (auto* bullet = Carried<GunBullet>(other, "GunBullet")) {
        bullet->KillGunBulllet();
        SmallJump(8.f);
      }
    } else if (other.CompareTag(Tags::Boss)) {
      if (_isGrounded) continue;
      auto* boss = Carried<BossBase>(other, "BossBase");
      if (boss && boss->AttackBoss()) SmallJump(8.f);
    }
  }
}

void PlayerController::CheckCollition() {
  const eng::Vec2 centre = ProbeOrigin() + eng::Vec2{0, _boundsize.y * 0.5f};
  // Covers the middle 80 percent of his height: at height 1 it spans 0.1 to 0.9 above the feet,
  // which leaves contact at the soles to CheckHitMonster and at the crown to CheckHeader.
  eng::Physics2D::OverlapBoxAll(centre, {_boundsize.x, _boundsize.y * 0.8f}, 0, DetectMask, m_overlaps);
  // Handlers may switch colliders off (a collected coin) or shrink the hero; walk a copy
  // (kept between frames, so it allocates nothing once it has grown).
  m_found.assign(m_overlaps.begin(), m_overlaps.end());
  for (eng::Collider2D* c : m_found) {
    const eng::GameObject& other = c->gameObject();
    const eng::Vec3 hero = PlayerTransform->Position();
    EffectSpawner* effects = EffectSpawner::Instance;
    ManagerController* mc = ManagerController::Instance;
    if (other.Layer() == Layers::Coin) {
      const eng::Vec3 at = other.transform().Position();
      if (effects) {
        effects->CreateHitCoinEffect(at.x, at.y);
        effects->CreateCoinEffectFollowPlayer(hero.x, hero.y, PlayerTransform);
      }
      if (auto* coin = Carried<Coin>(other, "Coin")) coin->PlayerHitCoin();
      if (mc) {
        mc->AddCoin(1);
        mc->AddScore(50);
      }
      PlaySound(&SoundController::HitCoin);
    } else if (other.CompareTag(Tags::Mushroom)) {
      if (mc) mc->AddScore(ItemInfors::MushroomScore);
      if (effects) effects->CreateScoreText(hero.x, hero.y, std::to_string(ItemInfors::MushroomScore));
      if (auto* mushroom = Carried<Mushroom>(other, "Mushroom")) mushroom->PlayerHitMushRoom();
      PlaySound(&SoundController::HitMushroom);
    } else if (other.CompareTag(Tags::Star)) {
      if (mc) mc->AddScore(ItemInfors::StarScore);
      if (effects) effects->CreateScoreText(hero.x, hero.y, std::to_string(ItemInfors::StarScore));
      if (auto* star = Carried<Star>(other, "Star")) star->PlayerHitStar();
      // Takes effect at once, so a monster later in the same list is already knocked out instead
      // of hurting him.
      m_isImmortal = true;
    } else if (other.CompareTag(Tags::Monster)) {
      auto* monster = Carried<MonsterBase>(other, "MonsterBase");
      if (!monster) continue;
      if (m_isImmortal) monster->KillMonsterMode2();
      // Only a hero standing or walking (vertical speed exactly 0) is hurt: falling past a
      // monster's side, or bouncing off it after a stomp, is not a hit.
      else if (!m_isProteced && monster->CanAttack && PlayerRigid->Velocity().y == 0.f)
        KillPlayer();
    } else if (other.CompareTag(Tags::Boss)) {
      KillPlayer();
    } else if (other.CompareTag(Tags::FireRotate) || other.CompareTag(Tags::GunBullet)) {
      if (!m_isProteced && !m_isImmortal) KillPlayer();
    } else if (other.CompareTag(Tags::Loxo)) {
      PlayerHitLoxo(*c);
    } else if (other.Layer() == Layers::Finish) {
      PlayerHitFinish(*c);
    } else if (other.CompareTag(Tags::Key)) {
      PlayerHitKey();
    } else if (other.CompareTag(Tags::Bottom)) {
      KillPlayer();
    }
  }
}

// ---------------------------------------------------------------- size states

void PlayerController::SwitchSize(bool big) {
  eng::BoxCollider2D* on = big ? BigCenter : SmallCenter;
  eng::BoxCollider2D* off = big ? SmallCenter : BigCenter;
  if (off) off->gameObject().SetActive(false);
  if (on) {
    on->gameObject().SetActive(true);
    const eng::Vec3 s = on->transform().LossyScale();
    // The probes need the size in world units, and fabs keeps it positive under a mirrored scale:
    // a box of 1 by 2 at scale (-0.5, 0.5) gives 0.5 by 1.
    _boundsize = {on->Size().x * std::fabs(s.x), on->Size().y * std::fabs(s.y)};
    m_colliderTransform = &on->transform();
  }
  m_isBig = big;
  // Read before m_playerAnimation is replaced, since each size's animation has its own flip state.
  const bool flip = FacingLeft();
  if (m_playerAnimation) m_playerAnimation->gameObject().SetActive(false);
  eng::Transform* child = gameObject().transform().Find(big ? "AnimationBig" : "AnimationSmall");
  if (child) {
    child->gameObject().SetActive(true);
    m_playerAnimation = child->gameObject().GetComponent<eng::SpriteAnimation>();
  }
  if (m_playerAnimation) {
    // Order and facing alone are carried over; clip, loop and speed wait for the next
    // PlayAnimation.
    m_playerAnimation->SetSortingOrder(_order);
    m_playerAnimation->SetFlipX(flip);
  }
}

// Shrinking also clears m_canAttack and dims the attack button, so one hit costs a fire hero both
// his size and his attack.
void PlayerController::SetSmall() {
  _order = 1;
  m_canAttack = false;
  if (btnAttack) SetTint(*btnAttack, {1, 1, 1, 0.7f});
  SwitchSize(false);
}

void PlayerController::SetBig() {
  _order = 1;
  SwitchSize(true);
}

void PlayerController::SetFire() {
  // Grants the attack alone and leaves the size as it is; SetBig in turn leaves m_canAttack
  // untouched.
  m_canAttack = true;
  if (btnAttack) SetTint(*btnAttack, {1, 1, 1, 1});
}

void PlayerController::ReadyForLoad(bool big) {
  m_isPlaying = true;
  m_isBig = big;
  PlayerRigid->SetGravityScale(kGravityScale);
}

void PlayerController::ResetPlayer(bool isBig) {
  _curSpeed = 0;
  PlayAnimation(HeroAnimations::Idle, true, 1.f);
  m_isPlaying = true;
  _isSlipOn = m_isProteced = m_isImmortal = false;
  m_isBig = isBig;
  // Replaces the gravity scale that Die set; the size call below switches on the collider that Die
  // turned off.
  PlayerRigid->SetGravityScale(kGravityScale);
  PlayerRigid->SetVelocity({0, 0});
  if (isBig)
    SetBig();
  else
    SetSmall();
  _order = 1;
  if (m_playerAnimation) {
    m_playerAnimation->SetSortingOrder(1);
    m_playerAnimation->SetColor(kWhite);
  }
}

// ---------------------------------------------------------------- damage and death

void PlayerController::KillPlayer() {
  // Further hits in the same contact loop or during the death do nothing, so they take no second
  // life.
  if (!m_isPlaying) return;
  if (m_isBig) {
    SetSmall();
    BigProtect();
    return;
  }
  Die();
}

// Ends him at any size and without testing m_isPlaying; each call takes a life, so call it once
// per death.
void PlayerController::Kill() { Die(); }

void PlayerController::Die() {
  GameEvents::Raise("death");
  PlaySound(&SoundController::Death);
  m_isPlaying = false;
  PlayAnimation(HeroAnimations::Death, false, 1.f);
  PlayerRigid->SetVelocity({0, 5.f});
  PlayerRigid->SetGravityScale(kDeathGravityScale);
  // With both boxes off, the hop set above carries him up and then down through the floor.
  if (BigCenter) BigCenter->gameObject().SetActive(false);
  if (SmallCenter) SmallCenter->gameObject().SetActive(false);
  // Taken before the coroutine starts, because its classic case decides by the lives left.
  if (ManagerController::Instance) ManagerController::Instance->AddLive(-1);
  StartCoroutine(LoadNewLevel(), "LoadNewLevel");
}

eng::Co PlayerController::LoadNewLevel() {
  co_await eng::WaitForSeconds(2.0);
  Base::ShowInters("load_new_level");
  co_await eng::WaitForSeconds(0.3);
  if (TienProtect::Instance) TienProtect::Instance->gameObject().SetActive(false);
  GameMap* map = GameMap::Instance;
  ManagerController* mc = ManagerController::Instance;
  // Null when the manager, the page or the popup is missing. A non-null offer thus proves that mc
  // is there, which the classic test below relies on.
  ContinuePage* offer = mc && mc->GamePageRef ? mc->GamePageRef->ContinuePopup : nullptr;
  const bool videoReady = Base::IsRewardReady() || (Base::instance && Base::instance->IsRewardReadyService());
  // Without a map the mode is kModeNone and nothing follows, so the cases can use map without a
  // null test.
  switch (map ? map->Mode : kModeNone) {
    case kModeClassic:
      // The classic offer is a video only, once until CanShowAds is set again.
      if (offer && mc->Live <= 0 && videoReady && mc->CanShowAds) {
        map->ResetMap();
        mc->Live = 0;
        mc->CanShowAds = false;
        offer->Show();
      } else {
        SetGameover();
      }
      break;
    case kModeTroll:
    case kModeOther: {
      const eng::Preferences* prefs = eng::Preferences::Instance();
      // These modes do not look at Live: a ready video or enough coins saved under the mode's own
      // key brings the offer, and without preferences he cannot pay.
      const bool canPay = prefs && prefs->GetInt(ContinuePage::CoinKey(map->Mode), 0) >= ContinuePage::NumCoin;
      if (offer && (videoReady || canPay))
        offer->Show();
      else
        SetGameover();
      break;
    }
    default: break;
  }
}

void PlayerController::SetGameover() {
  if (GameMap::Instance) GameMap::Instance->ResetMap();
  if (ManagerController::Instance && ManagerController::Instance->GamePageRef)
    ManagerController::Instance->GamePageRef->ShowGameover();
}

// A new protection replaces one still running: the earlier, shorter one must not end the
// blink and the protection of the later one (a continue starts both, one after the other).
void PlayerController::SmallProtect() {
  StopCoroutine("Protect");
  StartCoroutine(ProtectSequence(1.f), "Protect");
}
void PlayerController::BigProtect() {
  StopCoroutine("Protect");
  StartCoroutine(ProtectSequence(3.f), "Protect");
}

eng::Co PlayerController::ProtectSequence(float seconds) {
  m_isProteced = true;
  // The blink is a separate endless coroutine, so this one can wait out the protection and then
  // stop it by name.
  StartCoroutine(ChangeColor(), "ChangeColor");
  co_await eng::WaitForSeconds(seconds);
  StopCoroutine("ChangeColor");
  // The blink may have been stopped on its grey half.
  if (m_playerAnimation) m_playerAnimation->SetColor(kWhite);
  m_isProteced = false;
}

eng::Co PlayerController::ChangeColor() {
  while (true) {
    if (m_playerAnimation) m_playerAnimation->SetColor(kWhite);
    // About six frames: at 60 per second, 0.1 s for each colour. m_playerAnimation is read again
    // at each change, so the blink follows a size swap.
    co_await eng::WaitForSeconds(6.0 * scene().time().deltaTime);
    if (m_playerAnimation) m_playerAnimation->SetColor(kBlinkGrey);
    co_await eng::WaitForSeconds(6.0 * scene().time().deltaTime);
  }
}

}  // namespace lumbro
