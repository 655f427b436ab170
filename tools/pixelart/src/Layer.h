#pragma once

#include "SourceLocation.h"

#include <string>

namespace pixelart {

// One picture painted into a cell or image: "name" (centred in a cell) or "name@x,y"
// (top-left corner at art pixel x,y). Later layers paint over earlier ones.
struct Layer final {
  std::string picture;
  bool placed = false;
  int x = 0;
  int y = 0;
  SourceLocation where;
};

}  // namespace pixelart
