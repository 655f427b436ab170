/*
 * Fades a page in and out through its canvas group. Showing and hiding both kill the group's
 * running fade before they set or animate alpha, so two fades never pull at it together. When a
 * hide ends, OnAnimationComplete tells PageManager that the change is over and deactivates the
 * page.
 */
#include "game/ui/BasePage.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/PageManager.h"

namespace lumbro {
namespace {
constexpr float kFade = 0.5f;
}

// Adds the group on first use, so callers need no null check.
eng::CanvasGroup* BasePage::Group() {
  eng::CanvasGroup* group = gameObject().GetComponent<eng::CanvasGroup>();
  return group ? group : &gameObject().AddComponent<eng::CanvasGroup>();
}

void BasePage::ShowImmediately() {
  eng::CanvasGroup* group = Group();
  eng::Tween::KillTarget(group);
  eng::Tween::Kill(transform());
  group->alpha = 1;
  transform().SetLocalScale({1, 1, 1});
  gameObject().SetActive(true);
}

void BasePage::ShowPage() {
  gameObject().SetActive(true);
  eng::CanvasGroup* group = Group();
  eng::Tween::KillTarget(group);
  eng::Tween::Kill(transform());
  group->alpha = 0;
  transform().SetLocalScale({0.9f, 0.9f, 0.9f});
  eng::Tween::Scale(transform(), {1, 1, 1}, kFade).SetEase(eng::Ease::InOutQuad).SetUpdate(true);
  // SetTarget is what lets KillTarget(group) find this fade later; without it a quick hide would
  // compete with it.
  eng::Tween::Alpha([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1, kFade)
      .SetEase(eng::Ease::Linear)
      .SetTarget(group)
      .SetLink(gameObject())
      .SetUpdate(true);
  OnShowCompleted();
}

void BasePage::HidePage() {
  eng::CanvasGroup* group = Group();
  eng::Tween::KillTarget(group);
  // Starts from the current alpha: a hide begun when the page is at 0.4 fades from 0.4 to 0.
  eng::Tween::Alpha([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0, kFade)
      .SetEase(eng::Ease::Linear)
      .SetTarget(group)
      .SetLink(gameObject())
      .SetUpdate(true)
      .OnComplete([this] { OnAnimationComplete(); });
}

void BasePage::OnAnimationComplete() {
  if (PageManager::Instance) PageManager::Instance->isChanging = false;
  gameObject().SetActive(false);
}

}  // namespace lumbro
