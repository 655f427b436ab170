#pragma once
// A pipe of an other-maps level: going down an enter pipe brings the hero out at the level's fall
// pipe, going down an exit pipe at its spawn pipe; fall and spawn pipes are only destinations.
#include "engine/core/Component.h"
#include "game/core/GameTypes.h"

namespace lumbro {

class OtherMapPipe final : public eng::Component {
 public:
  OtherMapPipe() : Component(eng::kHookNone) {}

  PipeType Type = PipeType::exit;

  /// Called by the level builder at every placement: kind and world position.
  void Init(float x, float y, PipeType type);
};

}  // namespace lumbro
