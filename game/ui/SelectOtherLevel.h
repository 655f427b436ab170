#pragma once
// The other-maps level list. Its grid comes with the menus; the stored maximum is kept here.
namespace lumbro {
class SelectOtherLevel final {
 public:
  /// Raises the highest open other-maps level ("maxOtherPlayed") to level; never lowers it.
  static void UpdateMaxLevelPlayed(int level);
};
}  // namespace lumbro
