/*
 * Opens the panel and sends both of its buttons to the same exit, GiveUp.
 */
#include "game/ui/PopupViewAds.h"

#include "engine/core/GameObject.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {

void PopupViewAds::Show() { gameObject().SetActive(true); }

void PopupViewAds::ButtonViewAdsClick() { GiveUp(); }

void PopupViewAds::ButtonCancelClick() { GiveUp(); }

// The map is reset before the game-over panel appears. A missing map or page skips its own step,
// and the popup still closes.
void PopupViewAds::GiveUp() {
  gameObject().SetActive(false);
  if (GameMap::Instance) GameMap::Instance->ResetMap();
  if (ManagerController::Instance && ManagerController::Instance->GamePageRef)
    ManagerController::Instance->GamePageRef->ShowGameover();
}

}  // namespace lumbro
