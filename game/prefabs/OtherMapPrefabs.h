#pragma once
// The templates only the other maps place: their ground and trap boxes, and their pipes.
#include "engine/pool/TemplateRegistry.h"

namespace lumbro {
/// Registers "TileBoxColliderPrefab" and "OtherMapPipe" in "Prefabs" (idempotent).
void RegisterOtherMapPrefabs(eng::TemplateRegistry& registry);
}  // namespace lumbro
