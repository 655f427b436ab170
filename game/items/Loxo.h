#pragma once
// The spring board. The hero bounces on it (his own code calls LoxoActive); bumped from below it
// only jumps like any block.
#include "game/items/BasicItem.h"

namespace lumbro {

class Loxo final : public BasicBox {
 public:
  /// Plays the spring's "Active" clip.
  void LoxoActive();
  void InitBox() override;
  void OnEnable() override;
};

}  // namespace lumbro
