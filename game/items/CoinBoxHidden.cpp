/*
 * Keeps a coin box invisible until its first bump, which reveals it and adds a coin without
 * points.
 */
#include "game/items/CoinBoxHidden.h"

#include "game/items/BoxRewards.h"

namespace lumbro {

void CoinBoxHidden::OnEnable() {
  BasicBox::OnEnable();
  Hide();
}

void CoinBoxHidden::PlayerHitBox() {
  // Something solid right beneath keeps the box closed with its coin still inside.
  if (IsActived || BoxBelow()) return;
  IsActived = true;
  Reveal();
  ReleaseCoinBonus(X(), Y());
  GiveCoins(1, 0);
  BasicBox::PlayerHitBox();
}

}  // namespace lumbro
