/*
 * Runs the mode page as a short scene. The hero runs in, the mode buttons go live, and a click
 * sends him on to a further spot where he fades out before the chosen mode starts. MoveToPostion
 * drives each run and calls back when it ends; the start methods then store the mode, ask
 * PageManager for the page and, if it agrees, prepare the shared GamePage. OnDisable undoes
 * whatever a run left behind, so the next visit starts from the same state.
 */
#include "game/ui/SelectMode.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/core/GameTypes.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"
#include "game/ui/PageManager.h"
#include "game/ui/UiAnimator.h"
#include "game/ui/UiHelpers.h"
#include "game/ui/UiKit.h"

namespace lumbro {
namespace {

// White with zero alpha: fading to it makes the hero vanish without shifting his colours.
constexpr eng::Color kGone{1, 1, 1, 0};
// The mode buttons before they are live.
constexpr eng::Color kDimmed{0.55f, 0.55f, 0.6f, 1};

GamePage* Page() { return ManagerController::Instance ? ManagerController::Instance->GamePageRef : nullptr; }

// Keeps the stored mode and the live map's mode equal.
void StoreMode(int mode) {
  eng::Preferences::Instance()->SetInt("mode", mode);
  if (GameMap::Instance) GameMap::Instance->Mode = mode;
}

}  // namespace

void SelectMode::SetHeroX(float x) {
  if (!playerTransform) return;
  if (auto* rect = playerTransform->gameObject().GetComponent<eng::UIRect>()) rect->anchoredPosition.x = x;
}

void SelectMode::SetButtonsInteractable(bool on) {
  for (eng::Transform* t : buttonTransform)
    if (t)
      if (auto* button = t->gameObject().GetComponent<eng::UIButton>()) button->interactable = on;
}

// Sets the look alone; whether a button takes a click is up to SetButtonsInteractable, so callers
// pair the two.
void SelectMode::ShowLive(bool live) {
  const eng::Color tint = live ? eng::Color::White() : kDimmed;
  for (eng::Transform* t : buttonTransform) {
    if (!t) continue;
    SetTint(t->gameObject(), tint);
    for (eng::Transform* child : t->Children()) {
      SetTint(child->gameObject(), tint);
      if (auto* text = child->gameObject().GetComponent<eng::UIText>()) {
        // Captions have a colour of their own, so they are scaled instead of tinted: each channel
        // drops to 0.55 of its value when dimmed.
        const float k = live ? 1.f : kDimmed.r;
        text->color = {UiColours::Caption.r * k, UiColours::Caption.g * k, UiColours::Caption.b * k, 1};
      }
    }
  }
  for (eng::GameObject* tap : earlyTaps)
    if (tap) tap->SetActive(!live);
}

void SelectMode::OnShowCompleted() {
  // Puts the hero 305 units left of his resting place at -543, a distance he covers in 1.5
  // seconds.
  SetHeroX(-848);
  m_pending = -1;
  ShowLive(false);
  MoveToPostion(-543, 1.5f, eng::Color::White(), 1, [this] {
    // Comes before the replayed tap below, whose mode handler switches the buttons off again.
    SetButtonsInteractable(true);
    ShowLive(true);
    // A tap made during the run-in is not lost: the button takes it now, with its feedback.
    const int chosen = std::exchange(m_pending, -1);
    // The pending value was cleared as it was read, so the tap cannot be replayed twice. A value
    // of -1 means there was none.
    if (chosen < 0 || chosen >= static_cast<int>(buttonTransform.size()) || !buttonTransform[chosen]) return;
    if (auto* button = buttonTransform[chosen]->gameObject().GetComponent<eng::UIButton>(); button && button->onClick)
      button->onClick();
  });
}

void SelectMode::OnDisable() {
  SetButtonsInteractable(false);
  ShowLive(false);
  m_pending = -1;
  complete.clear();
  if (playerTransform) {
    // The run is targeted at the transform and the fade at the image, so each needs its own kill.
    eng::Tween::Kill(*playerTransform);
    if (auto* image = playerTransform->gameObject().GetComponent<eng::UIImage>()) {
      eng::Tween::KillTarget(image);
      // A mode click leaves the hero at zero alpha; without this he would be invisible during the
      // next run-in, as colour changes only after the run.
      image->color = eng::Color::White();
    }
  }
}

// Moves the hero to endPositionX, then blends his image to endColor, then runs the callback. With
// no hero in the scene the callback runs at once, so the modes can still be started.
void SelectMode::MoveToPostion(float endPositionX, float duration, eng::Color endColor, float animTimeScale,
                               CompleteCallback callback) {
  if (!playerTransform) {
    if (callback) callback();
    return;
  }
  // The number marks this move's entry in the list, so it can be found again when the move ends.
  const int id = ++m_moves;
  complete.emplace_back(id, std::move(callback));
  eng::GameObject& hero = playerTransform->gameObject();
  auto* anim = hero.GetComponent<UiAnimator>();
  if (anim) {
    anim->timeScale = animTimeScale;
    anim->Play("chay", true);
  }
  auto* rect = hero.GetComponent<eng::UIRect>();
  auto* image = hero.GetComponent<eng::UIImage>();
  if (!rect) return;
  // Both tweens run on real time, so a time scale of 0 does not hold up the page.
  eng::Tween::Float(rect->anchoredPosition.x, endPositionX, duration, [rect](float x) { rect->anchoredPosition.x = x; })
      .SetTarget(playerTransform)
      .SetLink(hero)
      .SetUpdate(true)
      .OnComplete([this, anim, image, endColor, id] {
        if (anim) anim->Play("nghi", true);
        auto done = [this, id] {
          // Every callback queued so far runs; then this move's own is taken off the list. A
          // callback may change the page, which clears the list: work on a copy.
          const auto calls = complete;
          for (const auto& [_, call] : calls)
            if (call) call();
          // Removal goes by number because callbacks can alter the list. A tap replayed at the end
          // of the run-in may queue a new move here; that entry has another number and stays.
          std::erase_if(complete, [id](const auto& entry) { return entry.first == id; });
        };
        if (!image) {
          done();
          return;
        }
        // The fade starts on arrival and adds 0.2 seconds: the classic mode starts 1.5 + 0.2 = 1.7
        // seconds after its click.
        eng::Tween::Color([image] { return image->color; }, [image](eng::Color c) { image->color = c; }, endColor, 0.2f)
            .SetTarget(image)
            .SetLink(image->gameObject())
            .SetUpdate(true)
            .OnComplete(done);
      });
}

void SelectMode::ButtonClassicModeClick() {
  // Switched off for the length of the run, so a second click cannot send the hero elsewhere.
  SetButtonsInteractable(false);
  MoveToPostion(-351, 1.5f, kGone, 1, [this] { ClassicStart(); });
}

void SelectMode::ButtonTrollModeClick() {
  SetButtonsInteractable(false);
  MoveToPostion(-3, 2.5f, kGone, 2, [this] { TrollStart(); });
}

void SelectMode::ButtonOtherModeClick() {
  SetButtonsInteractable(false);
  // The longest run: from -543 to 384 is 927 units in 3.5 seconds, against 192 in 1.5 for classic,
  // so the animation is sped up to match.
  MoveToPostion(384, 3.5f, kGone, 3, [this] { OtherStart(); });
}

void SelectMode::ButtonBackHome() {
  if (PageManager::Instance) PageManager::Instance->ShowPage("HomePage", false);
}

void SelectMode::ButtonTrollMapBackSelectMode() {
  if (PageManager::Instance) PageManager::Instance->ShowPage("ModePage", false);
}

void SelectMode::ButtonOtherMapBackSelectMode() {
  if (PageManager::Instance) PageManager::Instance->ShowPage("ModePage", false);
}

void SelectMode::ClassicStart() {
  StoreMode(kModeClassic);
  // The mode is stored by now even if the page change is refused; just the page setup is skipped.
  if (!PageManager::Instance || !PageManager::Instance->ShowPage("GamePage", false)) return;
  ManagerController* mc = ManagerController::Instance;
  if (mc) {
    // Must come before the top bar and UpdateInfor below, so that they show the loaded values.
    mc->LoadInfor();
    mc->UpdateTopBar();  // the bar behind the start panel shows the same numbers as the panel
  }
  GamePage* page = Page();
  if (!page) return;
  if (page->LiveBg) page->LiveBg->SetActive(true);
  // A missing key reads as 0 and counts as a first run.
  const bool used = eng::Preferences::Instance()->GetInt("FirstRun", 0) != 0;
  if (page->NewGameObj) {
    page->NewGameObj->SetActive(used);
    if (used) ChangeButtonText(*page->NewGameObj, "NEW GAME>>");
  }
  if (page->ButtonContinue) {
    page->ButtonContinue->SetActive(true);
    // On a first run this is the one button shown, so it carries the new-game caption itself.
    ChangeButtonText(*page->ButtonContinue, used ? "CONTINUE>>" : "NEW GAME>>");
  }
  page->UpdateInfor();
  // Shown last, once its buttons and numbers are set.
  if (page->GameoverPopop) page->GameoverPopop->SetActive(true);
}

void SelectMode::TrollStart() {
  StoreMode(kModeTroll);
  if (!PageManager::Instance || !PageManager::Instance->ShowPage("TrollLevelPage", false)) return;
  if (GamePage* page = Page()) {
    // ClassicStart may have left this button showing on the same page object.
    if (page->NewGameObj) page->NewGameObj->SetActive(false);
    if (page->LiveBg) page->LiveBg->SetActive(true);
  }
}

void SelectMode::OtherStart() {
  StoreMode(kModeOther);
  if (!PageManager::Instance || !PageManager::Instance->ShowPage("ModernLevelPage", false)) return;
  // The other two modes switch this background on, so it has to be switched off here.
  if (GamePage* page = Page())
    if (page->LiveBg) page->LiveBg->SetActive(false);
}

}  // namespace lumbro
