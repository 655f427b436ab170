/*
 * Shows a short text that drifts up 0.3 units in 0.2 seconds.
 */
#include "game/items/ScoreText.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

namespace lumbro {

void ScoreText::Awake() {
  if (!Score) Score = gameObject().GetComponent<eng::TextMesh>();
}

void ScoreText::Start() {
  if (Score) Score->sortingOrder = 2;
}

// The drift starts from the current position, so the object must be placed before this call.
void ScoreText::Init(const std::string& text) {
  if (Score) Score->SetText(text);
  eng::Tween::MoveY(transform(), transform().Position().y + 0.3f, 0.2f);
}

void ScoreText::OnDisable() { eng::Tween::Kill(transform()); }

}  // namespace lumbro
