/*
 * Keeps one process-wide table of 32 layer names and turns names into layer numbers and bit masks
 * by searching it.
 */
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {
std::array<std::string, 32>& Names() {
  // Built on first use, so code running during static initialization can already define layers.
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

void LayerMask::Define(int layer, std::string_view name) {
  if (layer < 0 || layer > 31) {
    Log::Error("LayerMask::Define: layer " + std::to_string(layer) + " is not between 0 and 31");
    return;
  }
  Names()[static_cast<size_t>(layer)] = std::string(name);
}

// If two layers share a name, the lower number wins.
int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

}  // namespace eng
