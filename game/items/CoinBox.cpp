/*
 * Pays out a question box once: the bump marks it used and pops the coin, and a coroutine adds the
 * coin and 100 points 0.2 seconds later.
 */
#include "game/items/CoinBox.h"

#include "engine/core/GameObject.h"
#include "game/items/BoxRewards.h"
#include "game/items/ItemSound.h"
#include "game/level/GameMap.h"

namespace lumbro {

void CoinBox::InitBox() {
  BasicBox::InitBox();
  if (GameMap::Instance) SetLook(GameMap::Instance->ImgWhatBox);
}

void CoinBox::PlayerHitBox() {
  // A bump while any box is moving leaves this one unused, so it can still pay later.
  if (IsActived || IsMoving) return;
  IsActived = true;
  ShowUsed();
  ReleaseCoinBonus(X(), Y());
  BasicBox::PlayerHitBox();
  StartCoroutine(CoinSequence(), "CoinSequence");
}

eng::Co CoinBox::CoinSequence() {
  PlayItemSound(ItemSound::HitCoin);
  co_await eng::WaitForSeconds(0.2);
  GiveCoins(1, 100);
  ShowScore(X(), Y() + 0.5f, "100");
}

}  // namespace lumbro
