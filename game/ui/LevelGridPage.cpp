/*
 * Opens and pages a grid of level items from one stored number. Start reads the highest open
 * level, initialises the items once and shows the first screenful; ShowScreen then only switches
 * items and arrows on and off. Raise writes a new maximum and opens a single item, so the whole
 * grid need not be rebuilt.
 */
#include "game/ui/LevelGridPage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "game/play/ManagerController.h"
#include "game/services/Base.h"
#include "game/ui/LevelItem.h"

namespace lumbro {

namespace {
LevelItem* ItemAt(eng::Transform* container, int index) {
  if (!container || index < 0 || index >= container->ChildCount()) return nullptr;
  return container->GetChild(index)->gameObject().GetComponent<LevelItem>();
}
}  // namespace

int LevelGridPage::StoredMax() const {
  if (IsDevelopmentBuild()) return 999;
  const int count = PannelContain ? std::max(1, PannelContain->ChildCount()) : 1;
  // An 80-level grid clamps to 1 to 81; both 80 and 81 open every item.
  return ReadStoredInt(Key(), 1, 1, count + 1);  // one past the last: the series was finished
}

void LevelGridPage::Start() {
  const int max = StoredMax();
  const int count = PannelContain ? PannelContain->ChildCount() : 0;
  for (int i = 0; i < count; ++i)
    if (LevelItem* item = ItemAt(PannelContain, i)) item->Init(i + 1, i < max);
  ShowScreen(0);
}

int LevelGridPage::ScreenCount() const {
  const int count = PannelContain ? PannelContain->ChildCount() : 0;
  // Rounds up: at 40 per screen, 80 items give 2 screens and 81 give 3.
  return std::max(1, (count + ItemsPerScreen - 1) / std::max(1, ItemsPerScreen));
}

void LevelGridPage::ShowScreen(int screen) {
  m_screen = std::clamp(screen, 0, ScreenCount() - 1);
  const int count = PannelContain ? PannelContain->ChildCount() : 0;
  for (int i = 0; i < count; ++i) PannelContain->GetChild(i)->gameObject().SetActive(i / ItemsPerScreen == m_screen);
  if (ButtonPrevPage) ButtonPrevPage->SetActive(m_screen > 0);
  if (ButtonNextPage) ButtonNextPage->SetActive(m_screen + 1 < ScreenCount());
}

void LevelGridPage::Raise(LevelGridPage* page, const char* key, int level) {
  eng::Preferences& prefs = *eng::Preferences::Instance();
  if (prefs.GetInt(key, 1) >= level) return;
  // Stored even with no page alive; the next Start reads it.
  prefs.SetInt(key, level);
  if (page)
    if (LevelItem* item = ItemAt(page->PannelContain, level - 1)) item->Init(level, true);
}

}  // namespace lumbro
