#pragma once

#include "FrameDef.h"
#include "SourceLocation.h"

#include <string>
#include <vector>

namespace pixelart {

// A reusable list of frames, so sheets that share a numbering (the four tile themes) say it once.
struct LayoutDef final {
  std::string name;
  SourceLocation where;
  std::vector<FrameDef> frames;
};

}  // namespace pixelart
