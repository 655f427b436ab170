/*
 * Decides whether a button can take taps by walking up to its canvas, and ends that canvas's hold
 * on it when disabled or destroyed.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

UIButton::~UIButton() {
  if (m_canvas) m_canvas->Forget(*this);
}

bool UIButton::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    const GameObject& o = t->gameObject();
    if (const auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled()) {
      if (!group->interactable) return false;
      // Tested after this group's own flag, so a group ignoring its parents can still lock the
      // button.
      if (group->ignoreParentGroups) break;
    }
    if (o.GetComponent<Canvas>()) break;
  }
  return true;
}

void UIButton::OnDisable() {
  if (m_canvas) m_canvas->LetGo(*this);
}

void UIButton::OnDestroy() {
  if (m_canvas) m_canvas->Forget(*this);
}

}  // namespace eng
