/*
 * Handles one rating per opening of the popup. OnActivated resets the stars, the text and the
 * stored key; Rate then lights the stars, stores the choice and starts the coroutine that closes
 * the popup. The stored key doubles as the lock: while it exists Rate ignores presses, and the
 * next opening removes it.
 */
#include "game/ui/RatePopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Preferences.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "game/services/ServiceSettings.h"

namespace lumbro {
namespace {

constexpr const char* kRatedKey = "rated";
constexpr float kStarLeg = 0.1f;

void SetShown(eng::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void RatePopup::OnActivated() {
  // The base class starts the pop-in, which an override without this call would lose.
  PopupController::OnActivated();
  RestoreStars();
  // Opening the popup at all means the player may rate again, whatever was stored before.
  if (eng::Preferences* prefs = eng::Preferences::Instance()) prefs->DeleteKey(kRatedKey);
  SetShown(thanksTransform ? &thanksTransform->gameObject() : nullptr, false);
  SetShown(cancelBtn, true);
}

void RatePopup::Rate(int index) {
  eng::Preferences* prefs = eng::Preferences::Instance();
  if (prefs && prefs->HasKey(kRatedKey)) return;
  if (index < 0 || index >= static_cast<int>(rateStarBtn.size()) || !rateStarBtn[static_cast<size_t>(index)]) {
    eng::Log::Error("rating popup: no star " + std::to_string(index) + " among " + std::to_string(rateStarBtn.size()));
    return;
  }

  eng::Transform* star = rateStarBtn[static_cast<size_t>(index)];
  // Ends a bounce still running on this star, so two tweens do not pull at its scale.
  eng::Tween::Kill(*star);
  eng::Tween::Scale(*star, {0.8f, 0.8f, 0.8f}, kStarLeg).SetUpdate(true).OnComplete([star] {
    eng::Tween::Scale(*star, {1, 1, 1}, kStarLeg).SetUpdate(true);
  });
  // Lights the chosen star and those before it: index 2 lights stars 0, 1 and 2.
  for (int i = 0; i <= index; ++i) {
    if (!rateStarBtn[static_cast<size_t>(i)]) continue;
    if (auto* image = rateStarBtn[static_cast<size_t>(i)]->gameObject().GetComponent<eng::UIImage>()) {
      image->sprite = ratedSpr;
      image->color = ratedColor;
    }
  }
  // Indexes start at 0, so of five stars this lets through just the last, index 4.
  if (index > 3)
    if (const std::string url = StoreUrl(); !url.empty()) eng::OpenUrl(url);
  // The index is stored, not the star count: the first star stores 0. That is why the lock tests
  // for the key and not for its value.
  if (prefs) prefs->SetInt(kRatedKey, index);
  SetShown(thanksTransform ? &thanksTransform->gameObject() : nullptr, true);
  SetShown(cancelBtn, false);
  StartCoroutine(CloseAfterThanks(), "CloseAfterThanks");
}

std::string RatePopup::StoreUrl() {
  std::string why;
  const ServiceSettings* settings = ServiceSettings::Current(why);
  if (!settings) {
    eng::Log::Error("rating popup: no store page to open: " + why);
    return {};
  }
  return settings->StorePageOf(settings->GamePackageId);
}

void RatePopup::RestoreStars() {
  // Read before the loop, since the first push_back below makes the list non-empty.
  const bool first = m_sceneLooks.empty();
  for (size_t i = 0; i < rateStarBtn.size(); ++i) {
    auto* image = rateStarBtn[i] ? rateStarBtn[i]->gameObject().GetComponent<eng::UIImage>() : nullptr;
    if (first) {
      // A star without an image still gets an entry, which keeps the list in step with
      // rateStarBtn.
      m_sceneLooks.push_back(image ? StarLook{image->sprite, image->color} : StarLook{nullptr, eng::Color::White()});
    } else if (image && i < m_sceneLooks.size()) {
      image->sprite = m_sceneLooks[i].sprite;
      image->color = m_sceneLooks[i].color;
    }
  }
}

eng::Co RatePopup::CloseAfterThanks() {
  co_await eng::WaitForSeconds(kThanksSeconds);
  // Has no effect if the popup has gone inactive by now.
  OnClosePopup();
}

}  // namespace lumbro
