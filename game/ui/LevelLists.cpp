/*
 * Stores the highest troll and other level numbers passed in, each under its own key.
 */
#include "engine/prefs/Preferences.h"
#include "game/ui/SelectOtherLevel.h"
#include "game/ui/SelectTrollLevel.h"

namespace lumbro {
namespace {
void Raise(const char* key, int level) {
  eng::Preferences& prefs = *eng::Preferences::Instance();
  // A missing key reads as 1. With 5 stored, 3 changes nothing and 6 replaces it.
  if (level > prefs.GetInt(key, 1)) prefs.SetInt(key, level);
}
}  // namespace

void SelectTrollLevel::UpdateMaxLevelPlayed(int level) { Raise("maxTrollPlayed", level); }
void SelectOtherLevel::UpdateMaxLevelPlayed(int level) { Raise("maxOtherPlayed", level); }

}  // namespace lumbro
