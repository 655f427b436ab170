#pragma once
// A lift shaft: its bars rise without end, each going back to the bottom of the shaft when it
// reaches the top, 9 units up. It runs from its first frame; nothing wakes it.
#include <vector>

#include "game/items/BasicItem.h"

namespace lumbro {

class BarUpDown final : public BasicBox {
 public:
  BarUpDown() : BasicBox(eng::kHookFixedUpdate) {}
  /// Height of the shaft: a bar at this local height or above goes back to 0.
  static constexpr float kCycle = 9.f;
  /// Bars start this far apart, bar i at 3 × i.
  static constexpr float kSpacing = 3.f;
  /// Rising speed of the bars, units per second; scene setting.
  float Speed = 1.5f;
  /// The bars; scene setting.
  std::vector<eng::Transform*> Items;

  /// The shaft starts one unit below the cell the builder put it in.
  void InitBox() override;
  const char* MissingPart() const override;
  /// Every activation lines the bars up from the bottom again.
  void OnEnable() override;
  void FixedUpdate() override;
};

}  // namespace lumbro
