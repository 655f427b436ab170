#pragma once
// A pipe of a classic-family map: an entry the hero can go down to another map, or the exit
// he comes out of. The level builder writes every field at each placement.
#include <string>

#include "engine/core/Component.h"

namespace eng {
class TextMesh;
}

namespace lumbro {

class Pipe final : public eng::Component {
 public:
  Pipe() : Component(eng::kHookNone) {}

  /// An exit: the hero comes out of it and cannot go down it.
  bool IsOutPipe = false;
  /// The map behind an entry pipe (an asset name of the folder Maps, such as "level1_2").
  std::string Map;
  /// Entered from the side instead of from above.
  bool IsHorizontalPipe = false;
  /// An entry that shows its level number and starts the target map at its normal start.
  bool IsOpen = false;
  /// The level number over an open entry pipe (the template's first child).
  eng::TextMesh* Label = nullptr;
  /// The map behind this entry was found unplayable (and said so): going down it is not tried
  /// again until the pipe is placed anew.
  bool TargetRefused = false;
};

}  // namespace lumbro
