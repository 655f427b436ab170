#pragma once
// The road through a mode's series: the step to the next level when one is completed, the
// highest level reached in the troll and other-maps series, and the end of a series, after
// which the next start returns to the mode page. World, level, mode and the finished flag are
// the level's own (GameMap); this class moves them on.
#include "engine/core/Component.h"

namespace lumbro {

class GameMap;

class LevelProgress final : public eng::Component {
 public:
  explicit LevelProgress(GameMap& map) : Component(eng::kHookNone), m_map(&map) {}
  static LevelProgress* Instance;

  /// The troll series is finished when its level reaches this value.
  int NumOfTrollMap = 6;

  /// After a completed level: the next level of the mode, or the end of its series.
  void NextLevel();
  /// When the series is finished: clears that, shows the mode page and answers true (the start
  /// of a level is then left undone).
  bool LeaveFinishedSeries();

  void Awake() override;
  void OnDestroy() override;

 private:
  GameMap* m_map;
};

}  // namespace lumbro
