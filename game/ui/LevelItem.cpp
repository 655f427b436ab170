/*
 * Turns a grid tile into a way to start its level. Init stores the number and lock state and sets
 * the tile's look; the click handlers read those two fields later, so Init must run before a click
 * can do anything. A locked tile is wired like an open one, and its handler returns at once.
 */
#include "game/ui/LevelItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/level/ClassicLoader.h"
#include "game/level/GameMap.h"
#include "game/play/ManagerController.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/PageManager.h"

namespace lumbro {

void LevelItem::Init(int level, bool isUnlock) {
  Level = level;
  IsOpen = isUnlock;
  gameObject().SetName("Level " + std::to_string(level));
  eng::Transform& t = transform();
  // The label is the tile's first child; a tile with no children simply shows no number.
  eng::GameObject* label = t.ChildCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
  if (label) {
    label->SetActive(isUnlock);
    if (auto* text = label->GetComponent<eng::UIText>(); text && isUnlock) text->text = std::to_string(level);
  }
  if (auto* image = gameObject().GetComponent<eng::UIImage>(); image && GameMap::Instance) {
    const eng::Sprite* picture = isUnlock ? GameMap::Instance->UnLockLevelImg : GameMap::Instance->LockLevelImg;
    if (picture) {
      image->sprite = picture;
      // White shows the picture in its own colours and clears a tile colour left by an earlier
      // Init without art.
      image->color = eng::Color::White();
    } else {
      // No art: a bright tile for an open level, a dark one for a locked level.
      image->sprite = nullptr;
      image->color = isUnlock ? eng::Color{0.34f, 0.73f, 0.29f, 1} : eng::Color{0.37f, 0.4f, 0.47f, 1};
    }
  }
}

namespace {
void Listen(eng::Component& item, std::function<void()> fn) {
  if (auto* button = item.gameObject().GetComponent<ButtonBase>()) button->OnClick.AddListener(std::move(fn));
}
}  // namespace

void TrollLevelItem::Awake() {
  Listen(*this, [this] { ButtonTrollLevelItemClick(); });
}

void TrollLevelItem::ButtonTrollLevelItemClick() {
  if (!IsOpen) return;
  // ShowPage answers false while another change runs, so a second quick tap loads nothing.
  if (!PageManager::Instance || !PageManager::Instance->ShowPage("GamePage", true)) return;
  if (ManagerController::Instance) ManagerController::Instance->LoadInfor();
  if (GameMap* map = GameMap::Instance) {
    // LoadTrollMap takes no level, so the number goes into the map first.
    map->Level = Level;
    if (ClassicLoader::Instance) ClassicLoader::Instance->LoadTrollMap();
  }
}

void OtherLevelItem::Awake() {
  Listen(*this, [this] { OnOtherLevelItemClick(); });
}

void OtherLevelItem::OnOtherLevelItemClick() {
  if (!IsOpen || !PageManager::Instance || !PageManager::Instance->ShowPage("GamePage", false)) return;
  if (GameMap::Instance) GameMap::Instance->LoadOtherMap(Level);
}

}  // namespace lumbro
