#pragma once
// The items' sounds go through the sound controller when the scene has one.
#include "game/ui/SoundController.h"

namespace lumbro {

enum class ItemSound { BrickBreak, HitCoin, MushroomAppear };

inline void PlayItemSound(ItemSound which) {
  auto* s = SoundController::Instance;
  if (!s) return;
  switch (which) {
    case ItemSound::BrickBreak: s->PlayerSound(s->BrickBreak); break;
    case ItemSound::HitCoin: s->PlayerSound(s->HitCoin); break;
    case ItemSound::MushroomAppear: s->PlayerSound(s->MushroomAppear); break;
  }
}

}  // namespace lumbro
