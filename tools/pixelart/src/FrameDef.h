#pragma once

#include "Layer.h"
#include "SourceLocation.h"

#include <vector>

namespace pixelart {

// The content of one sheet cell. Numbers count from 1, left to right then top to bottom,
// the way the map editor numbers tiles.
struct FrameDef final {
  int number = 0;
  std::vector<Layer> layers;
  SourceLocation where;
};

}  // namespace pixelart
