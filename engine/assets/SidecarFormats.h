#pragma once
// The small JSON files that sit beside art: "<name>.sheet.json" slices an image into a sheet,
// "<name>.anim.json" names frame clips of a sheet. Parsing never throws or aborts: a broken file
// gives false and one error line naming the file and what is wrong.
//
//   {"cellWidth": 56, "cellHeight": 56, "pixelsPerUnit": 100, "pivot": [0.5, 0.5], "count": 64}
//     pixelsPerUnit (default 100), pivot (fraction of a cell from its bottom-left, default the
//     centre) and count (default: every whole cell) are optional.
//   {"sheet": "Hero/small", "clips": {"nghi": {"frames": [0, 1], "fps": 6, "loop": true}}}
//     fps (default 8) and loop (default true) are optional; clip names may hold any characters.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteAnimation.h"

namespace eng {

struct SheetFormat {
  int cellWidth = 0, cellHeight = 0;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  int count = -1;  // -1: every whole cell of the image
};

struct AnimationFormat {
  std::string sheet;
  std::vector<std::pair<std::string, AnimationClip>> clips;  // in file order
};

/// file names the document in error messages.
bool ParseSheetFormat(std::string_view json, const std::string& file, SheetFormat& out, std::string& error);
bool ParseAnimationFormat(std::string_view json, const std::string& file, AnimationFormat& out, std::string& error);

}  // namespace eng
