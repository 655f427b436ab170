#pragma once
// The troll level list. Its grid comes with the menus; the stored maximum is kept here.
namespace lumbro {
class SelectTrollLevel final {
 public:
  /// Raises the highest open troll level ("maxTrollPlayed") to level; never lowers it.
  static void UpdateMaxLevelPlayed(int level);
};
}  // namespace lumbro
