#pragma once
// What the boxes hand out, through the level's spawners and the play state (both may be absent
// in a bare scene).
namespace lumbro {

void GiveCoins(int coins, int points);
void ReleaseCoinBonus(float x, float y);
void ShowScore(float x, float y, const char* text);
/// The fire item for a big hero, else a mushroom; decided at the moment of the bump.
void ReleasePowerUp(float x, float y);
void ReleaseExtraLife(float x, float y);
void ReleaseStar(float x, float y);

}  // namespace lumbro
