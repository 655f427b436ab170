#pragma once
// The hero: running, turning, coasting and jumping with a held boost; the probes that sense
// ground, ceiling boxes and walls; power size states, damage and death.
//
// Horizontal motion never goes through the physics body: _curSpeed moves the local position
// after a box cast has found the way free (so a platform that parents him carries him).
// Vertical motion is the body's: gravity scale and velocities set at jump, bounce and death.
//
// His state is read through const accessors; other classes change it only through the named
// operations below (pause, readiness for a load, fire power, protection...).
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

class GameMap;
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
  eng::Transform* PlayerTransform = nullptr;  ///< his root: every position of the hero is read from it
  eng::Rigidbody2D* PlayerRigid = nullptr;
  uint32_t GroundMask = 0;
  uint32_t BoxMask = 0;
  uint32_t PipeMask = 0;
  uint32_t DetectMask = 0;
  uint32_t MonsterMask = 0;
  std::string PlayerBullet = "PlayerBullet";  ///< fire ball template
  eng::GameObject* btnAttack = nullptr;       ///< the on-screen attack button (dimmed without fire power)

  // ---- his state, read-only ----
  bool IsBig() const { return m_isBig; }
  bool CanAttack() const { return m_canAttack; }  ///< fire power
  /// Obeys input and probes; false while dying, paused, in the flag and key walks and after a won level.
  bool IsPlaying() const { return m_isPlaying; }
  bool IsProteced() const { return m_isProteced; }  ///< the blinking protection after damage
  bool IsImmortal() const { return m_isImmortal; }  ///< the star's invincibility
  bool IsGrounded() const { return _isGrounded; }   ///< the last ground probe
  bool IsJumping() const { return _isJumping; }
  bool CanJumpHigher() const { return _canJumpHigher; }
  float TimeForJumpHigher() const { return _timeForJumpHigher; }  ///< seconds of boost spent
  bool IsDrifting() const { return _isDrifting; }                 ///< turning round ("quay lai")
  bool IsAttacking() const { return _isAttacking; }               ///< a throw under way
  bool IsSlipOn() const { return _isSlipOn; }                     ///< a pipe walk under way
  float CurSpeed() const { return _curSpeed; }        ///< running speed, units per second, negative to the left
  eng::Vec2 BoundSize() const { return _boundsize; }  ///< w, h of the active body collider
  int Order() const { return _order; }                ///< skeleton drawing order: 1, or -5 inside a pipe
  /// The skeleton shown: the child "AnimationSmall" or "AnimationBig", swapped at each size change.
  eng::SpriteAnimation* PlayerAnimation() const { return m_playerAnimation; }
  /// Bottom centre of the active body collider: the origin of every probe.
  const eng::Transform* ColliderTransform() const { return m_colliderTransform; }
  const Pipe* PipeCollider() const { return m_pipeCollider; }  ///< the pipe he last stood on to go down
  PipeType PipeMode() const { return m_pipeMode; }             ///< the kind of other-map pipe he went down
  bool FacingLeft() const;

  // ---- play, pause and the end of a level ----
  /// The pause panel: he stops obeying input until ResumePlay.
  void PausePlay() { m_isPlaying = false; }
  void ResumePlay() { m_isPlaying = true; }
  /// The level is won without a walk of his own (a boss beaten): he stands for the end panel.
  void EndPlay() { m_isPlaying = false; }
  /// Before a map load: playing again with his usual weight, at the size the load's reset will
  /// give him (this sets the size only; the reset switches his body to it).
  void ReadyForLoad(bool big);

  // ---- motion ----
  void MoveLeft();
  void MoveRight();
  void Jump();
  void JumpHigher();
  void SmallJump(float v);
  void PlayerHitLoxo(eng::Collider2D& loxoCollider);
  void PlayerHitBar();
  /// Boarding a to-and-fro or up-and-down platform stops his run.
  void StopRunning() { _curSpeed = 0; }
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
  /// Ground probe: something solid within 0.1 under his feet.
  bool CheckGround();

  // ---- fire (game/hero/PlayerControllerFire.cpp) ----
  /// Throws a fire ball when the hero has fire power; one throw per 0.2 s.
  void PlayerAttack();
  // ---- end of fire ----

  // ---- scripted walks: pipes, the flag, the key (game/hero/PlayerControllerSequences.cpp) ----
  /// The pipe under his feet, as the pipe probe finds it: the one whose map a pipe load reads.
  void StandOnPipe(Pipe* pipe) { m_pipeCollider = pipe; }
  /// The start of both pipe walks: out of the player's hands, drawn behind the pipe, weightless
  /// and without a body, so that tweens alone move him.
  void StartSlip();
  /// The contact probe touched the finish pole (an object on the "Finish" layer): the score for
  /// the height, the slide down with the flag, the walk off to the end panel.
  void PlayerHitFinish(eng::Collider2D& finish);
  /// The contact probe touched the key object: the walk to its spot, then the story panel.
  void PlayerHitKey();
  /// Points for touching the pole at this share of its height above the foot (0 to 1).
  static int FinishPoints(float ratio);
  /// Ends a walk under way without finishing it (the level is cleared under him): its moves
  /// stop and he is drawn in front of the tiles again.
  void StopScriptedWalks();
  // ---- end of scripted walks ----

  // ---- power states, damage, death ----
  void ResetPlayer(bool isBig);
  void ReactivePlayer() { ResetPlayer(m_isBig); }
  void SetSmall();
  void SetBig();
  /// Big with fire: the attack button lit. The caller has made him big first.
  void SetFire();
  void KillPlayer();
  void Kill();
  void SmallProtect();
  void BigProtect();
  /// Protection without its timer (a reset ends it); the protection sequences set it for theirs.
  void SetProteced(bool on) { m_isProteced = on; }
  /// The star's invincibility; the guardian's exit, or a reset, ends it.
  void SetImmortal(bool on) { m_isImmortal = on; }
  void SetGameover();
  void OnTienExit() { SetImmortal(false); }

  /// Plays a named hero animation (HeroAnimations): sets loop and speed first, then names it.
  void PlayAnimation(std::string_view name, bool loop, float speed = 1.f);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  /// Head probe: an unbumped box just over his head, or nothing.
  eng::Collider2D* CheckHeader();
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
  /// The end of a pipe walk: into the pipe's map, or to the other map's spot, or back where he stood.
  void EndSlip();
  /// The other maps' pipes lead to another spot of the same map.
  void ComeOutInThisMap(GameMap& map);
  /// A pipe that leads nowhere: he stands where he went in, playing.
  void StandBack();
  /// Drawing order -5 puts him behind the pipe only among the tiles: he is drawn on a sorting
  /// layer of his own, above them, so for the walk he goes down to theirs.
  void DrawBehindPipes(bool behind);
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

  static constexpr float _moveSpeed = 5.f;   ///< top running speed, units per second
  static constexpr float _timeToLerp = 3.f;  ///< speed approach rate

  // ---- state set by the size change ----
  eng::SpriteAnimation* m_playerAnimation = nullptr;
  eng::Transform* m_colliderTransform = nullptr;
  eng::Vec2 _boundsize;

  // ---- motion state ----
  eng::RaycastHit2D _hit;  ///< the last single cast: the pipe sensor found by the pipe probe
  eng::Vec2 _oldPosition;  ///< where the previous obeyed frame left him
  float _curSpeed = 0;
  float _timeForJumpHigher = 0;
  bool _isGrounded = false;
  bool _isJumping = false;
  bool _canJumpHigher = false;
  bool _isDrifting = false;
  bool _isAttacking = false;
  bool _isSlipOn = false;
  float _countTimePress = 0;  ///< seconds pushing right against something, grounded
  bool _isMoving = false;     ///< set at his first step, never cleared
  bool _isMoveRight = false, _isMoveLeft = false, _isMoveDown = false;  ///< the on-screen direction buttons
  int _order = 0;

  // ---- power and play flags ----
  bool m_isBig = false;
  bool m_canAttack = false;
  bool m_isPlaying = true;
  bool m_isProteced = false;
  bool m_isImmortal = false;

  // ---- pipes ----
  Pipe* m_pipeCollider = nullptr;
  PipeType m_pipeMode = PipeType::exit;
  eng::Vec3 _slipFrom;  ///< where he stood when his pipe walk began: back there if it leads nowhere

  bool m_touchJumpPressed = false;
  bool m_touchJumpHeld = false;
  bool m_touchFirePressed = false;
  std::vector<eng::RaycastHit2D> m_hits;     // reused by the all-hits casts
  std::vector<eng::Collider2D*> m_overlaps;  // reused by the contact probe
  std::vector<eng::Collider2D*> m_found;     // the contact probe's copy of what it found
};

}  // namespace lumbro
