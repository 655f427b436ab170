#pragma once

#include "Layer.h"
#include "SourceLocation.h"

#include <string>
#include <vector>

namespace pixelart {

// A single picture written as PATH.png, painted by a list of steps in art pixels. Everything
// wraps around the left and right edges, so every image tiles seamlessly side by side.
struct ImageDef final {
  struct Step final {
    enum class Kind { Fill, Gradient, Rect, Stamp, Repeat };
    Kind kind = Kind::Fill;
    std::string colours;  // legend characters: one for fill/rect, two or more for gradient
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int spacing = 0;  // repeat: distance between copies
    Layer layer;
    SourceLocation where;
  };

  std::string path;
  SourceLocation where;
  std::string legend;
  int scale = 1;
  int width = 0;   // art pixels
  int height = 0;  // art pixels
  std::vector<Step> steps;
};

}  // namespace pixelart
