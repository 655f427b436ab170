#include "game/core/GameEvents.h"

#include <utility>

namespace lumbro::GameEvents {
namespace {
std::vector<std::string>& Pending() {
  static std::vector<std::string> events;
  return events;
}
}  // namespace

void Raise(const char* name) { Pending().emplace_back(name); }

std::vector<std::string> Take() { return std::exchange(Pending(), {}); }

}  // namespace lumbro::GameEvents
