/*
 * Keeps the coins, score and lives of the game in progress, stores the progress and moves the
 * camera after the hero. Totals change in memory first and then go to the page; the game mode
 * decides what is exchanged for what and which key is written. Numbers read back pass through a
 * table of rules that clamps them to their ranges. The checkpoint renews itself through a timed
 * call and a coroutine, and uses the camera's own framing function to learn whether the touch
 * buttons would cover the hero. LateUpdate runs the camera follow, with LengMove as its left
 * limit.
 */
#include "game/play/ManagerController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/BackgroundController.h"
#include "game/ui/GamePage.h"
#include "game/ui/SoundController.h"

namespace lumbro {

ManagerController* ManagerController::Instance = nullptr;

namespace {
eng::Preferences& Prefs() { return *eng::Preferences::Instance(); }
// Without a map the mode is kModeNone, in which coins and score still add up but are neither
// exchanged nor stored.
int Mode() { return GameMap::Instance ? GameMap::Instance->Mode : kModeNone; }
}  // namespace

void ManagerController::Awake() {
  Instance = this;
  // The scroll limit starts at the camera's placed x, so the follow cannot go left of it.
  if (GameCameraTransform) LengMove = GameCameraTransform->Position().x;
}

void ManagerController::OnDestroy() {
  // A newer instance may have taken the pointer already; only the current owner clears it.
  if (Instance == this) Instance = nullptr;
}

void ManagerController::Start() {
  CanShowAds = true;
  if (GameCamera) Cam_Width = GameCamera->aspect * GameCamera->orthographicSize;
  Invoke("SaveCheckPoint", 3.f, [this] { SaveCheckPoint(); });
}

// ---------------------------------------------------------------- coins, score, lives

void ManagerController::AddCoin(int coin) {
  Coin += coin;
  if (GamePageRef) GamePageRef->SetCoin(Coin);
  switch (Mode()) {
    case kModeTroll: Prefs().SetInt("TrollCoin", Coin); return;
    case kModeOther: Prefs().SetInt("ModernCoin", Coin); return;
    case kModeClassic: break;
    default: return;
  }
  if (Coin >= 100) {  // one life at most per call
    Coin -= 100;
    Live += 1;
    PlaySfx(&SoundController::ExtraLife);
    if (GamePageRef) {
      GamePageRef->SetLive(Live);
      GamePageRef->SetCoin(Coin);
    }
  }
  // Written after the exchange: 99 coins plus 1 gives a life and stores 0.
  Prefs().SetInt("CCoin", Coin);
}

void ManagerController::AddScore(int score) {
  Score += score;
  if (GamePageRef) GamePageRef->SetScore(Score);
  const int mode = Mode();
  if (mode == kModeClassic) {
    // 14900 points plus 200 give a life and leave 100. Between exchanges CScore is left to
    // SaveGame.
    if (Score >= 15000) {
      Score -= 15000;
      Live += 1;
      PlaySfx(&SoundController::ExtraLife);
      if (GamePageRef) {
        GamePageRef->SetScore(Score);
        GamePageRef->SetLive(Live);
      }
      Prefs().SetInt("CScore", Score);
    }
  } else if (mode == kModeOther && Score >= 500) {
    // The division must come before the remainder: 1250 points pay 2 coins, then 250 points stay.
    Coin += Score / 500;
    Score %= 500;
    if (GamePageRef) {
      GamePageRef->SetScore(Score);
      GamePageRef->SetCoin(Coin);
      PulseText(GamePageRef->ScoreTextTransform());
      PulseText(GamePageRef->CoinTextTransform());
    }
    Prefs().SetInt("ModernCoin", Coin);
  }
}

void ManagerController::PulseText(eng::Transform* text) {
  if (!text) return;
  // A pulse cut off halfway leaves the text enlarged, so the scale goes back to 1 before the next
  // one starts. The two yoyo loops grow it to 1.3 and shrink it again, 0.4 s in all.
  eng::Tween::Kill(*text);
  text->SetLocalScale({1, 1, 1});
  eng::Tween::Scale(*text, {1.3f, 1.3f, 1.3f}, 0.2f).SetLoops(2, eng::LoopType::Yoyo);
}

void ManagerController::AddLive(int live) {
  Live += live;
  if (live > 0) PlaySfx(&SoundController::ExtraLife);
  if (GamePageRef) GamePageRef->SetLive(Live);
}

void ManagerController::UpdateTopBar() {
  if (!GamePageRef) return;
  GamePageRef->SetCoin(Coin);
  GamePageRef->SetScore(Score);
  GamePageRef->SetLive(Live);
  GamePageRef->SetTimePlay(TimePlay);
}

void ManagerController::CreateNewLevel() {
  UpdateTopBar();
  if (GamePageRef) GamePageRef->ShowInfor();
}

// ---------------------------------------------------------------- level timer and checkpoint

void ManagerController::StartCountTime() {
  // Two timers running together would both take from TimePlay, and the level would run out twice
  // as fast.
  if (CountPlayTime && IsCoroutineRunning(CountPlayTime)) StopCoroutine(CountPlayTime);
  CountPlayTime = StartCoroutine(CountTime());
}

void ManagerController::StopCountTime() {
  if (CountPlayTime) StopCoroutine(CountPlayTime);
}

// Counts on from whatever TimePlay holds, so it must be set before the start. From 2 the bar shows
// 1, then 0, and the third tick kills the hero; -1 is never shown.
eng::Co ManagerController::CountTime() {
  while (true) {
    co_await eng::WaitForSeconds(1.0);
    TimePlay -= 1;
    if (TimePlay < 0) {  // the second after the display reached 0
      if (PlayerController::Instance) PlayerController::Instance->Kill();
      co_return;
    }
    if (GamePageRef) GamePageRef->SetTimePlay(TimePlay);
  }
}

void ManagerController::SaveCheckPoint() { StartCoroutine(CheckPointSequence(), "CheckPoint"); }

eng::Co ManagerController::CheckPointSequence() {
  // Waits as long as it takes for a spot that meets all the conditions; until then the previous
  // checkpoint stands.
  co_await eng::WaitUntil([this] {
    const PlayerController* hero = PlayerController::Instance;
    return hero && hero->IsGrounded() && hero->IsPlaying() && HeroClearOfTouchButtons();
  });
  CheckPoint = PlayerController::Instance->PlayerTransform->Position();
  char line[96];
  std::snprintf(line, sizeof line, "Save pos: (%.2f, %.2f, %.2f)", CheckPoint.x, CheckPoint.y, CheckPoint.z);
  eng::Log::Info(line);
  // The next round is armed only after this one has its sample, so rounds chained this way do not
  // pile up.
  Invoke("SaveCheckPoint", 3.f, [this] { SaveCheckPoint(); });
}

// ---------------------------------------------------------------- stored progress

void ManagerController::LoadInfor() {
  Coin = ReadStoredNumber("CCoin");
  Score = ReadStoredNumber("CScore");
  Live = ReadStoredNumber("CLife");
  if (GameMap::Instance) {
    GameMap::Instance->Map = ReadStoredNumber("CMap");
    GameMap::Instance->Level = ReadStoredNumber("CLevel");
  }
}

namespace {
// A classic purse of 100 coins or 15000 points has already turned into a life when it is stored.
constexpr StoredRule kStoredRules[] = {
    {"CCoin", 0, 0, 99},
    {"CScore", 0, 0, 14999},
    {"CLife", 3, 0, kMaxStoredCount},
    {"CMap", 1, 1, 8},
    {"CLevel", 1, 1, 4},
    {"TrollCoin", 0, 0, kMaxStoredCount},
    {"ModernCoin", 0, 0, kMaxStoredCount},
    // Drops with every death and rises with an extra life, from 0.
    {"TrollLive", 0, -kMaxStoredCount, kMaxStoredCount, true},
};
}  // namespace

// The first matching rule wins, so a prefix rule also catches longer keys: "TrollLive3" gets the
// "TrollLive" rule. The pointer refers to the static table and stays valid.
const StoredRule* FindStoredRule(std::string_view key) {
  for (const StoredRule& rule : kStoredRules)
    if (rule.byPrefix ? key.starts_with(rule.key) : key == rule.key) return &rule;
  return nullptr;
}

int ReadStoredNumber(const std::string& key) {
  // Clamping to the full int range changes nothing, so a key without a rule never warns.
  constexpr StoredRule kAnyInt{"", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const StoredRule* rule = FindStoredRule(key);
  if (!rule) rule = &kAnyInt;
  return ReadStoredInt(key.c_str(), rule->fallback, rule->lo, rule->hi);
}

int ReadStoredInt(const char* key, int fallback, int lo, int hi) {
  // Without a store nothing is read or written, and the caller still gets a value in range.
  if (!eng::Preferences::Instance()) return std::clamp(fallback, lo, hi);
  const int stored = Prefs().GetInt(key, fallback);
  const int value = std::clamp(stored, lo, hi);
  // A stored "CLevel" of 7 becomes 4 here, and 4 is written back.
  if (value != stored) {
    eng::Log::Warning(std::string("stored \"") + key + "\" is " + std::to_string(stored) + ", outside " +
                      std::to_string(lo) + " to " + std::to_string(hi) + ": using " + std::to_string(value));
    Prefs().SetInt(key, value);  // mended in the store, so the warning comes once
  }
  return value;
}

void ManagerController::SaveGame() {
  Prefs().SetInt("CScore", Score);
  Prefs().SetInt("CCoin", Coin);
  Prefs().SetInt("CLife", Live);
  if (GameMap::Instance) {
    Prefs().SetInt("CMap", GameMap::Instance->Map);
    Prefs().SetInt("CLevel", GameMap::Instance->Level);
  }
}

void ManagerController::Reset() {
  if (PlayerController::Instance) PlayerController::Instance->ResetPlayer(false);
  // These values match the fallbacks in kStoredRules; keep the two in step. LoadInfor then reads
  // them back, so the members and the map agree with the store.
  Prefs().SetInt("CScore", 0);
  Prefs().SetInt("CCoin", 0);
  Prefs().SetInt("CLife", 3);
  Prefs().SetInt("CMap", 1);
  Prefs().SetInt("CLevel", 1);
  LoadInfor();
}

void ManagerController::NextLevel() {
  GameMap* map = GameMap::Instance;
  if (!map) return;
  map->Level += 1;
  // Four levels to a map and eight maps: 2-4 leads to 3-1, and 8-4 starts over at 1-1. Nothing is
  // stored here; that takes a SaveGame.
  if (map->Level > 4) {
    map->Level = 1;
    map->Map += 1;
    if (map->Map > 8) map->Map = 1;
  }
  if (PlayerController::Instance) PlayerController::Instance->ResetPlayer(PlayerController::Instance->IsBig());
}

// ---------------------------------------------------------------- camera follow

void ManagerController::LateUpdate() { UpdateCameraPosition(); }

eng::Vec3 ManagerController::FollowTarget(eng::Vec3 heroPos) const {
  eng::Vec3 target{heroPos.x + 2.f, 0.f, -10.f};
  if (target.x > MaxX)
    target.x = MaxX;
  else if (target.x < MinX)
    target.x = MinX;
  // Near the floor the camera rests at MinY. Higher up it sits 0.6 of its half height below the
  // hero: with a half height of 5 and the hero at y 10, it goes to 7 and shows 2 to 12.
  if (heroPos.y < MinY + 2.5f)
    target.y = MinY;
  else
    target.y = heroPos.y - 0.6f * (GameCamera ? GameCamera->orthographicSize : 0.f);
  return target;
}

bool ManagerController::HeroClearOfTouchButtons() const {
  const PlayerController* hero = PlayerController::Instance;
  if (!hero || !GamePageRef) return true;
  // His whole body, small or big: a continue may bring him back either way.
  eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const eng::BoxCollider2D* body : {hero->SmallCenter, hero->BigCenter}) {
    if (!body) continue;
    const eng::Bounds b = body->GetBounds();
    lo = {std::min(lo.x, b.Min().x), std::min(lo.y, b.Min().y)};
    hi = {std::max(hi.x, b.Max().x), std::max(hi.y, b.Max().y)};
  }
  // The box started inside out and stays so when there is no collider to measure; nothing can then
  // be covered.
  if (lo.x > hi.x) return true;
  const eng::Vec3 view = FollowTarget(hero->PlayerTransform->Position());
  return !GamePageRef->TouchButtonsCover(lo, hi, {view.x, view.y});
}

void ManagerController::UpdateCameraPosition() {
  const PlayerController* hero = PlayerController::Instance;
  if (!hero || !hero->PlayerTransform || !GameCameraTransform || !GameCamera) return;
  _temposition = FollowTarget(hero->PlayerTransform->Position());
  // The view never scrolls back: with 20 reached and the hero at x 15, the target of 17 is raised
  // to 20.
  if (_temposition.x < LengMove) _temposition.x = LengMove;

  const eng::Vec3 current = GameCameraTransform->Position();
  const float dt = scene().time().deltaTime;
  // Scaled by the frame time, the smoothing spans about 12 frames at any frame rate, 0.2 s at 60
  // frames per second.
  const float smoothTime = 12.f * dt;
  // _refV carries the camera's speed from one frame to the next, so it must not be reset in
  // between.
  const eng::Vec3 next = eng::SmoothDamp(current, _temposition, _refV, smoothTime, dt);
  GameCameraTransform->SetPosition(next);
  if (BackgroundController::Instance) BackgroundController::Instance->UpdatePosition();
  // Taken from where the camera really is, not from its target, so the limit never runs ahead of
  // the view.
  if (next.x > LengMove) LengMove = next.x;
}

}  // namespace lumbro
