#pragma once
// One button of a level grid: its number on an open tile, a padlock on a locked one.
#include "engine/core/Component.h"

namespace lumbro {

class LevelItem : public eng::Component {
 public:
  LevelItem() : Component(eng::kHookNone) {}

  int Level = 0;
  bool IsOpen = false;

  /// Names the object "Level {level}", shows the number and the open picture, or the lock.
  void Init(int level, bool isUnlock);
};

/// An item of the troll grid: plays that troll level with the stored classic progress loaded first.
class TrollLevelItem final : public LevelItem {
 public:
  void Awake() override;
  void ButtonTrollLevelItemClick();
};

/// An item of the other-maps grid.
class OtherLevelItem final : public LevelItem {
 public:
  void Awake() override;
  void OnOtherLevelItemClick();
};

}  // namespace lumbro
