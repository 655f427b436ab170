#pragma once

#include "FrameDef.h"
#include "SourceLocation.h"

#include <string>
#include <vector>

namespace pixelart {

// A grid of equal cells written as PATH.png plus PATH.sheet.json (and PATH.anim.json when it
// has clips). Sizes of cells are in output pixels; pictures are in art pixels, `scale` apart.
struct SheetDef final {
  struct Clip final {
    std::string name;
    int fps = 0;
    bool loop = false;
    std::vector<int> frames;  // numbers as written in the source, counting from 1
    SourceLocation where;
  };

  std::string path;
  SourceLocation where;
  std::string legend;
  int scale = 1;
  int cellWidth = 0;
  int cellHeight = 0;
  int columns = 0;
  int rows = 0;
  std::string pivotX = "0.5";
  std::string pivotY = "0.5";
  int pixelsPerUnit = 100;
  std::vector<std::string> layouts;
  std::vector<FrameDef> frames;
  std::vector<Clip> clips;
};

}  // namespace pixelart
