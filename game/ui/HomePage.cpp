/*
 * Passes the title page's taps on: play opens ModePage through the shared PageManager, quit raises
 * a request through GameEvents.
 */
#include "game/ui/HomePage.h"

#include "engine/core/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/ui/PageManager.h"

namespace lumbro {

void HomePage::ButtonPlayClicked() {
  if (PageManager::Instance) PageManager::Instance->ShowPage("ModePage", true);
}

void HomePage::ButtonQuit() { GameEvents::RequestQuit(); }

void HomePage::Show() { gameObject().SetActive(true); }

}  // namespace lumbro
