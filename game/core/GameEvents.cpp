/*
 * Keeps the pending event names and the quit flag for the whole process, not per scene; Take
 * empties the list, while the flag stays set until ClearQuit.
 */
#include "game/core/GameEvents.h"

#include <utility>

namespace lumbro::GameEvents {
namespace {
std::vector<std::string>& Pending() {
  static std::vector<std::string> events;
  return events;
}
bool g_quit = false;
}  // namespace

void Raise(const char* name) { Pending().emplace_back(name); }

std::vector<std::string> Take() { return std::exchange(Pending(), {}); }

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuit() { g_quit = false; }

}  // namespace lumbro::GameEvents
