/*
 * Runs the continue offer as a small state machine driven by tweens. Show puts the offer in
 * Counting and starts a chain in which Pulse waits one second and StepCount lowers the number,
 * until TimeOut hands over to the mode's game-over path. A coin payment or a finished video ends
 * the chain early, and both go through GameMap's ResetMap and GamePage's ButtonNext to play on.
 * m_state settles who wins: payment and reward count only while it is Counting, and Close stops
 * the tweens before it hides the object.
 */
#include "game/ui/ContinuePage.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/services/Base.h"
#include "game/ui/GamePage.h"

namespace lumbro {
namespace {

constexpr float kDropFrom = 400;  // anchored y the panel drops in from
constexpr float kDropTime = 0.5f;
constexpr int kCountFrom = 5;
constexpr float kPulseFrom = 0.9f;  // the number's scale at the start of each second
// Offer buttons go to x -150 and 150, so their centres stand 300 apart.
constexpr float kButtonGap = 150;   // half the distance between two offer buttons

int Mode() { return GameMap::Instance ? GameMap::Instance->Mode : kModeNone; }

GamePage* Page() { return ManagerController::Instance ? ManagerController::Instance->GamePageRef : nullptr; }

const char* StateName(ContinuePage::OfferState state) {
  switch (state) {
    case ContinuePage::OfferState::Hidden: return "hidden";
    case ContinuePage::OfferState::Counting: return "counting";
    case ContinuePage::OfferState::Paid: return "paid";
    case ContinuePage::OfferState::WatchedVideo: return "watched";
    case ContinuePage::OfferState::TimedOut: return "timed out";
  }
  return "?";
}

void SetScale(eng::UIText* text, float scale) {
  if (text) text->transform().SetLocalScale({scale, scale, scale});
}

void PlaceX(eng::GameObject* button, float x) {
  if (!button) return;
  if (auto* rect = button->GetComponent<eng::UIRect>()) rect->anchoredPosition.x = x;
}

}  // namespace

const char* ContinuePage::CoinKey(int mode) {
  switch (mode) {
    case kModeTroll: return "TrollCoin";
    case kModeOther: return "ModernCoin";
    default: return nullptr;
  }
}

void ContinuePage::SetState(OfferState state) {
  if (state == m_state) return;
  eng::Log::Info(std::string("continue offer: ") + StateName(m_state) + " -> " + StateName(state));
  m_state = state;
}

// ---------------------------------------------------------------- the count

void ContinuePage::Show() {
  if (eng::UIRect* panel = Pannel) {
    // A drop still running from an earlier show would fight the new one over the same y.
    eng::Tween::KillTarget(panel);
    panel->anchoredPosition = {0, kDropFrom};
    eng::Tween::Float(kDropFrom, 0, kDropTime, [panel](float y) { panel->anchoredPosition.y = y; })
        .SetEase(eng::Ease::OutBack)
        .SetTarget(panel)
        .SetLink(panel->gameObject());
  }
  // Clears a pulse left over from an earlier show; two chains alive at once would count down twice
  // as fast.
  StopCountDown();
  gameObject().SetActive(true);
  count = kCountFrom;
  SetScale(TextCountDown, kPulseFrom);
  if (TextCountDown) TextCountDown->text = std::to_string(count);
  SetState(OfferState::Counting);
  Pulse();
}

void ContinuePage::Pulse() {
  // Each second is its own tween so the number can change between them.
  if (TextCountDown) {
    eng::Tween::Scale(TextCountDown->transform(), {1, 1, 1}, 1.f).OnComplete([this] { StepCount(); });
  } else {
    // A page built without its number still has to run out.
    eng::Tween::Float(0, 1, 1.f, [](float) {}).SetTarget(this).SetLink(gameObject()).OnComplete([this] {
      StepCount();
    });
  }
}

// The number drops back to 0.9 before the next pulse. From 5, the steps give 4, 3, 2, 1 and 0, so
// the fifth one, five seconds after Show, ends the offer.
void ContinuePage::StepCount() {
  SetScale(TextCountDown, kPulseFrom);
  count -= 1;
  if (TextCountDown) TextCountDown->text = std::to_string(count);
  if (count > 0)
    Pulse();
  else
    TimeOut();
}

void ContinuePage::TimeOut() {
  switch (Mode()) {
    case kModeClassic:
      // The death sequence cleared the level before it made the offer.
      if (GamePage* page = Page()) page->ShowGameover();
      break;
    case kModeTroll:
    case kModeOther:
      if (PlayerController::Instance) PlayerController::Instance->SetGameover();
      break;
    default: break;
  }
  Close(OfferState::TimedOut);
}

// Pulse has two forms, so both are stopped: the visible one is tied to the number's transform, the
// silent one to this component.
void ContinuePage::StopCountDown() {
  if (TextCountDown) eng::Tween::Kill(TextCountDown->transform());
  eng::Tween::KillTarget(this);
}

void ContinuePage::Close(OfferState outcome) {
  StopCountDown();
  // Set before the deactivation: OnDisable turns a state that is still Counting into Hidden, which
  // would lose the outcome.
  SetState(outcome);
  gameObject().SetActive(false);
}

// ---------------------------------------------------------------- activation

void ContinuePage::OnEnable() {
  const int mode = Mode();
  if (ButtonCoin) {
    if (const char* key = CoinKey(mode)) {
      const eng::Preferences* prefs = eng::Preferences::Instance();
      // With a price of 100, a purse of exactly 100 shows the button and 99 hides it.
      ButtonCoin->SetActive(prefs && prefs->GetInt(key, 0) >= NumCoin);
    } else if (mode == kModeClassic) {
      // Classic lives are not bought with coins: a coin button here would take the tap and do nothing.
      ButtonCoin->SetActive(false);
    }
  }
  if (ButtonVideo) {
    // The bridge falls back to the host's video, so either source makes the button worth showing.
    const bool ready = Base::IsRewardReady() || (Base::instance && Base::instance->IsRewardReadyService());
    ButtonVideo->SetActive(ready);
  }
  // Comes last because the layout reads which buttons the lines above left active.
  LayOutButtons();
}

void ContinuePage::OnDisable() {
  StopCountDown();
  if (m_state == OfferState::Counting) SetState(OfferState::Hidden);
}

void ContinuePage::LayOutButtons() {
  const bool coin = ButtonCoin && ButtonCoin->ActiveSelf();
  const bool video = ButtonVideo && ButtonVideo->ActiveSelf();
  const bool both = coin && video;
  PlaceX(ButtonCoin, both ? -kButtonGap : 0);
  PlaceX(ButtonVideo, both ? kButtonGap : 0);
}

// ---------------------------------------------------------------- choices

void ContinuePage::ButtonCoinClick() {
  const char* key = CoinKey(Mode());
  eng::Preferences* prefs = eng::Preferences::Instance();
  // Closing the offer below changes the state, so a second tap cannot pay twice.
  if (key && prefs && m_state == OfferState::Counting) {
    const int coins = prefs->GetInt(key, 0);
    if (coins < NumCoin) {
      eng::Log::Warning(std::string("continue: \"") + key + "\" holds " + std::to_string(coins) + " coins, " +
                        std::to_string(NumCoin) + " needed");
    } else {
      Close(OfferState::Paid);
      // With a price of 100, a purse of 130 is left with 30.
      prefs->SetInt(key, coins - NumCoin);
      eng::Log::Info("Continue");
      Watched = true;
      if (GameMap::Instance) GameMap::Instance->ResetMap();
      if (GamePage* page = Page()) page->ButtonNext();
    }
  }
  // Runs after a refused or ignored tap too, and shows ManagerController's Coin, not the stored
  // purse.
  if (GamePage* page = Page(); page && ManagerController::Instance) page->SetCoin(ManagerController::Instance->Coin);
}

void ContinuePage::ButtonVideoClick() {
  if (!Base::instance) {
    eng::Log::Warning("continue by video: the scene has no ad bridge");
    return;
  }
  // The video may outlast the offer, so the state is checked when the callback arrives, not here.
  Base::instance->ShowRewardedService([this] { OnComplete(); });
}

void ContinuePage::OnComplete() {
  if (m_state != OfferState::Counting) {
    eng::Log::Warning("a rewarded video finished after the continue offer had closed: no continue");
    return;
  }
  eng::Log::Info("Continue");
  Watched = true;
  // The level is reset first because ButtonNext goes straight on to GameMap's Play.
  if (GameMap::Instance) GameMap::Instance->ResetMap();
  if (GamePage* page = Page()) page->ButtonNext();
  if (PlayerController::Instance) PlayerController::Instance->BigProtect();
  // Leaving Counting here is what makes a repeated reward fall into the check at the top.
  Close(OfferState::WatchedVideo);
}

}  // namespace lumbro
