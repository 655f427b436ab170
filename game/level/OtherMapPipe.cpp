/*
 * Overwrites a recycled pipe's kind and world position, with z 0.
 */
#include "game/level/OtherMapPipe.h"

#include "engine/core/Transform.h"

namespace lumbro {

void OtherMapPipe::Init(float x, float y, PipeType type) {
  Type = type;
  transform().SetPosition({x, y, 0});
}

}  // namespace lumbro
