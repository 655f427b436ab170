#include "game/level/TutorialBox.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/core/GameTypes.h"
#include "game/level/TextTutorial.h"

namespace lumbro {

namespace {
// Walkers and pickups cross the signs too; a hint that came and went with them would show
// where no player is looking and vanish under the hero's feet.
bool IsHero(const eng::Collider2D& other) { return other.gameObject().CompareTag(Tags::Player); }
}  // namespace

void TutorialBox::OnTriggerEnter2D(eng::Collider2D& other) {
  if (!IsHero(other) || !TextTutorial::Instance) return;
  const auto* box = gameObject().GetComponent<eng::BoxCollider2D>();
  const float halfHeight = box ? box->GetBounds().size.y * 0.5f : 0.f;
  const eng::Vec3 p = transform().Position();
  TextTutorial::Instance->Show(Content, p.x, p.y - halfHeight + 1.f);
}

void TutorialBox::OnTriggerExit2D(eng::Collider2D& other) {
  if (IsHero(other) && TextTutorial::Instance) TextTutorial::Instance->Hide();
}

}  // namespace lumbro
