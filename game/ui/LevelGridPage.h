#pragma once
// A page with a grid of level items. Levels 1 to the stored highest level are open; the grid is
// built once, when the page first starts, and single items open later as levels are reached.
// Long grids are shown a screenful at a time, with arrows to turn the pages.
#include <string_view>

#include "game/ui/BasePage.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace lumbro {

class LevelGridPage : public BasePage {
 public:
  eng::Transform* PannelContain = nullptr;  ///< child i is level i + 1
  int ItemsPerScreen = 40;                  ///< items shown at once
  eng::GameObject* ButtonPrevPage = nullptr;
  eng::GameObject* ButtonNextPage = nullptr;

  void Start() override;
  /// Shows the screenful holding item `screen * ItemsPerScreen`; clamped to the grid.
  void ShowScreen(int screen);
  int Screen() const { return m_screen; }
  int ScreenCount() const;

 protected:
  /// The stored highest level of this series, clamped to the grid.
  int StoredMax() const;
  /// Raises the stored maximum under key to level, and opens that item if this page has it.
  static void Raise(LevelGridPage* page, const char* key, int level);
  virtual const char* Key() const = 0;

 private:
  int m_screen = 0;
};

/// What each grid has of its own: the instance, the preference key and the level count.
template <class Self>
class LevelGridOf : public LevelGridPage {
 public:
  static inline Self* Instance = nullptr;

  void Awake() override { Instance = static_cast<Self*>(this); }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  /// Raises the highest open level of this series to level; never lowers it.
  static void UpdateMaxLevelPlayed(int level) { Raise(Instance, Self::MaxOtherPlayed, level); }

 protected:
  const char* Key() const override { return Self::MaxOtherPlayed; }
};

class SelectTrollLevel final : public LevelGridOf<SelectTrollLevel> {
 public:
  static constexpr const char* MaxOtherPlayed = "maxTrollPlayed";
  static constexpr int kLevels = 5;
};

class SelectOtherLevel final : public LevelGridOf<SelectOtherLevel> {
 public:
  static constexpr const char* MaxOtherPlayed = "maxOtherPlayed";
  static constexpr int kLevels = 80;
};

}  // namespace lumbro
