#pragma once
// The hero: running, turning, coasting and jumping with a held boost; the probes that sense
// ground, ceiling boxes and walls; power size states, damage and death.
//
// Horizontal motion never goes through the physics body: _curSpeed moves the local position
// after a box cast has found the way free (so a platform that parents him carries him).
// Vertical motion is the body's: gravity scale and velocities set at jump, bounce and death.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "game/core/GameTypes.h"

namespace eng {
class SpriteAnimation;

}

namespace lumbro {

class Pipe;

/// The hero's skeletal animations, by the names his two skeletons carry; named for when they play.
namespace HeroAnimations {
inline constexpr std::string_view Idle = "nghi";
inline constexpr std::string_view Run = "chay";
inline constexpr std::string_view Turn = "quay lai";
inline constexpr std::string_view JumpStart = "nhay  xuong";  // two blanks
inline constexpr std::string_view JumpFall = "nhay len";
inline constexpr std::string_view Throw = "ban";
inline constexpr std::string_view Death = "chet";
inline constexpr std::string_view PoleSlide = "leo cot co";
}  // namespace HeroAnimations

class PlayerController final : public eng::Component {
 public:
  static PlayerController* Instance;

  // ---- gravity scales of his body ----
  /// His usual weight: at every reset, jump start, landing, spring bounce and walk-off.
  static constexpr float kGravityScale = 2.5f;
  static constexpr float kFallingGravityScale = 3.f;     ///< the falling half of a jump
  static constexpr float kReboundGravityScale = 2.f;     ///< the rebound off a stomped monster
  static constexpr float kDeathGravityScale = 1.f;       ///< the fall out of the level when he dies
  static constexpr float kWeightlessGravityScale = 0.f;  ///< in a pipe and on the flag pole: tweens move him

  // ---- scene references and settings ----
  eng::BoxCollider2D* BigCenter = nullptr;
  eng::BoxCollider2D* SmallCenter = nullptr;
  eng::SpriteAnimation* PlayerAnimation = nullptr;
  eng::Transform* PlayerTransform = nullptr;
  eng::Rigidbody2D* PlayerRigid = nullptr;
  eng::Transform* ColliderTransform = nullptr;  ///< bottom centre of the active body collider
  uint32_t GroundMask = 0;
  uint32_t BoxMask = 0;
  uint32_t PipeMask = 0;
  uint32_t DetectMask = 0;
  uint32_t MonsterMask = 0;
  Pipe* PipeCollider = nullptr;
  std::string PlayerBullet = "PlayerBullet";  ///< fire ball template
  eng::RaycastHit2D _hit;
  eng::Vec2 _boundsize;  ///< w, h of the active body collider
  eng::Vec2 _oldPosition;

  // ---- motion state ----
  static constexpr float _moveSpeed = 5.f;  ///< top running speed, units per second
  float _curSpeed = 0;                      ///< negative to the left
  static constexpr float _timeToLerp = 3.f;
  float _timeForJumpHigher = 0;
  bool _isGrounded = false;
  bool _isJumping = false;
  bool _canJumpHigher = false;
  bool _isDrifting = false;
  bool _isAttacking = false;
  bool CanAttack = false;
  bool IsPlaying = true;
  bool _isSlipOn = false;
  float _countTimePress = 0;
  bool IsBig = false;
  bool IsProteced = false;
  bool IsImmortal = false;
  bool _isMoving = false;
  bool _isMoveRight = false, _isMoveLeft = false, _isMoveDown = false;
  int _order = 0;
  PipeType PipeMode = PipeType::exit;
  eng::GameObject* btnAttack = nullptr;  ///< the on-screen attack button (dimmed without fire power)

  // ---- motion ----
  void MoveLeft();
  void MoveRight();
  void Jump();
  void JumpHigher();
  void SmallJump(float v);
  void PlayerHitLoxo(eng::Collider2D& loxoCollider);
  void PlayerHitBar();
  void ResetFacingDirect();
  void ButtonRightEnter() { _isMoveRight = true; }
  void ButtonRightExit() { _isMoveRight = false; }
  void ButtonLeftEnter() { _isMoveLeft = true; }
  void ButtonLeftExit() { _isMoveLeft = false; }
  void ButtonDownEnter() { _isMoveDown = true; }
  void ButtonDownExit() { _isMoveDown = false; }
  /// Touch controls: jump on press, boost while held, fire on press.
  void ButtonJumpEnter() {
    m_touchJumpPressed = true;
    m_touchJumpHeld = true;
  }
  void ButtonJumpExit() { m_touchJumpHeld = false; }
  void ButtonFireEnter() { m_touchFirePressed = true; }
  bool CheckGround();
  eng::Collider2D* CheckHeader();

  // ---- fire (game/hero/PlayerControllerFire.cpp) ----
  /// Throws a fire ball when the hero has fire power; one throw per 0.2 s.
  void PlayerAttack();
  // ---- end of fire ----

  // ---- scripted walks: pipes, the flag, the key (game/hero/PlayerControllerSequences.cpp) ----
  /// The contact probe touched the finish pole (an object on the "Finish" layer): the score for
  /// the height, the slide down with the flag, the walk off to the end panel.
  void PlayerHitFinish(eng::Collider2D& finish);
  /// The contact probe touched the key object: the walk to its spot, then the story panel.
  void PlayerHitKey();
  /// Points for touching the pole at this share of its height above the foot (0 to 1).
  static int FinishPoints(float ratio);
  /// Where the hero stood when his pipe walk began: he stands there again if it leads nowhere.
  eng::Vec3 _slipFrom;
  /// Ends a walk under way without finishing it (the level is cleared under him): its moves
  /// stop and he is drawn in front of the tiles again.
  void StopScriptedWalks();
  // ---- end of scripted walks ----

  // ---- power states, damage, death ----
  void ResetPlayer(bool isBig);
  void ReactivePlayer() { ResetPlayer(IsBig); }
  void SetSmall();
  void SetBig();
  void KillPlayer();
  void Kill();
  void SmallProtect();
  void BigProtect();
  void SetGameover();
  void OnTienExit() { IsImmortal = false; }

  /// Plays a named hero animation: sets loop and speed first, then names it.
  void PlayAnimation(std::string_view name, bool loop, float speed = 1.f);
  bool FacingLeft() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  /// Landing check and grounded state, from one ground probe.
  void SenseGround();
  void Landing();
  /// Left wins over right; neither is coasting.
  void RunKeys();
  void Coasting(float dt);
  void DownAction();
  void JumpKeys();
  void AttackKeys();
  void CheckPipe();
  void SlipVertical();
  void SlipHorizotal();
  /// After the slide: round to the far side of the pole, then 4 units off to the right.
  eng::Co MoveToFinish();
  void CheckHitMonster();
  void CheckCollition();
  bool WayFree(float direction, float distance);
  void SwitchSize(bool big);
  void Die();
  eng::Co ProtectSequence(float seconds);
  eng::Co ChangeColor();
  eng::Co LoadNewLevel();
  eng::Vec2 ProbeOrigin() const;
  float HeroX() const;

  bool m_touchJumpPressed = false;
  bool m_touchJumpHeld = false;
  bool m_touchFirePressed = false;
  std::vector<eng::RaycastHit2D> m_hits;     // reused by the all-hits casts
  std::vector<eng::Collider2D*> m_overlaps;  // reused by the contact probe
  std::vector<eng::Collider2D*> m_found;     // the contact probe's copy of what it found
};

}  // namespace lumbro
