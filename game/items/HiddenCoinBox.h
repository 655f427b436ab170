#pragma once
// A brick full of coins: it pays for every bump in the three seconds after the first, and
// once more after that, which empties it.
#include "game/items/BasicItem.h"

namespace lumbro {

class HiddenCoinBox final : public BasicBox {
 public:
  void InitBox() override;
  void OnEnable() override;
  void PlayerHitBox() override;
  /// Seconds since the first bump.
  float TimeCount() const { return _timeCount; }

 private:
  eng::Co CountTime();
  eng::CoroutineId _countRoutine = 0;
  bool _isOpen = false;
  float _timeCount = 0;
};

}  // namespace lumbro
