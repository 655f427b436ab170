#include "game/items/HiddenCoinBox.h"

#include "engine/core/Scene.h"
#include "game/items/BoxRewards.h"
#include "game/level/GameMap.h"

namespace lumbro {

namespace {
constexpr float kPayingSeconds = 3.f;
}

void HiddenCoinBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgBoxNormal);
}

void HiddenCoinBox::OnEnable() {
  // A pooled brick comes back full: its look, its clock and its coins.
  InitBox();
  _timeCount = 0;
  _isOpen = false;
  BasicBox::OnEnable();
}

void HiddenCoinBox::PlayerHitBox() {
  if (IsActived || IsMoving) return;
  if (!_isOpen) {
    _isOpen = true;
    _countRoutine = StartCoroutine(CountTime(), "CountTime");
  }
  if (_timeCount >= kPayingSeconds) {
    IsActived = true;
    ShowUsed();
  }
  GiveCoins(1, 200);
  ShowScore(X(), Y() + 0.3f, "200");
  ReleaseCoinBonus(X(), Y());
  BasicBox::PlayerHitBox();
}

eng::Co HiddenCoinBox::CountTime() {
  // Deactivation stops the sequence, so a recycled brick stops counting.
  while (true) {
    co_await eng::NextFrame();
    _timeCount += scene().time().deltaTime;
  }
}

}  // namespace lumbro
