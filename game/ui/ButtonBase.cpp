/*
 * Plays a button's feedback and fires its click listeners when it ends. A tap reaches the virtual
 * OnPointerClick, where a kind calls BeginEffect to disarm the button and then PlayPingPong, whose
 * completion arms it again and fires OnClick. A kind that passes BeginEffect must therefore start
 * PlayPingPong, or its button stays dead.
 */
#include "game/ui/ButtonBase.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"

namespace lumbro {

void ButtonEvent::AddListener(std::function<void()> listener) {
  if (listener) m_listeners.push_back(std::move(listener));
}

void ButtonEvent::Invoke() const {
  // A listener may add listeners or clear the list (a page rewiring its buttons): call a copy.
  const std::vector<std::function<void()>> listeners = m_listeners;
  for (const auto& listener : listeners) listener();
}

void ButtonBase::OnPointerClick() { OnClick.Invoke(); }

void ButtonBase::BindButton() {
  auto* button = gameObject().GetComponent<eng::UIButton>();
  if (!button) {
    eng::Log::Error("button effect on '" + gameObject().Name() + "': the object has no UIButton, taps never reach it");
    return;
  }
  // Assigned, not added, so binding from both AddButtonEffect and Awake still gives one call per
  // tap.
  button->onClick = [this] { OnPointerClick(); };
}

bool ButtonBase::BeginEffect() {
  if (!Active) return false;
  Active = false;
  return true;
}

void ButtonBase::PlayPingPong(eng::InplaceFunction<void(float)> apply) {
  eng::Tween::Float(0, 1, kLeg, std::move(apply))
      .SetEase(eng::Ease::Linear)
      .SetLoops(2, eng::LoopType::Yoyo)
      .SetUpdate(true)
      .SetTarget(this)
      .SetLink(gameObject())
      .OnComplete([this] {
        Active = true;
        // Named with its class to bypass the override: a virtual call would start the effect again
        // and never reach the listeners.
        ButtonBase::OnPointerClick();
      });
}

void ButtonBase::Nudge(eng::Vec2 offset) {
  auto* rect = gameObject().GetComponent<eng::UIRect>();
  // The rest position is read at the tap; as BeginEffect refuses taps during an effect, it is not
  // one taken halfway through a nudge.
  const eng::Vec2 start = rect ? rect->anchoredPosition : eng::Vec2{};
  PlayPingPong([rect, start, offset](float t) {
    if (rect) rect->anchoredPosition = start + offset * t;
  });
}

void ButtonBase::Pulse(eng::Vec3 peak) {
  eng::Transform* t = &transform();
  t->SetLocalScale({1, 1, 1});
  PlayPingPong([t, peak](float p) {
    // Each axis runs from 1 to its peak: with a peak of 1.1, p = 0.5 gives 1.05.
    t->SetLocalScale({1 + (peak.x - 1) * p, 1 + (peak.y - 1) * p, 1 + (peak.z - 1) * p});
  });
}

void ButtonColorChange::OnPointerClick() {
  if (!BeginEffect()) return;
  auto* text = gameObject().GetComponentInChildren<eng::UIText>(true);
  const float start = text ? text->color.a : 1;
  PlayPingPong([text, start](float t) {
    // From an alpha of 0.8, t = 0.5 gives 0.65 and t = 1 gives 0.5. Without a text nothing fades,
    // yet the click still fires after both legs.
    if (text) text->color.a = start + (0.5f - start) * t;
  });
}

void ButtonScaleIn::OnPointerClick() {
  if (BeginEffect()) Pulse({0.95f, 0.95f, 0.95f});
}

void ButtonScaleOut::OnPointerClick() {
  if (BeginEffect()) Pulse(Target);
}

}  // namespace lumbro
