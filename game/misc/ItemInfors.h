#pragma once
// Score awards, named once so every call site that gives points speaks the same numbers.
namespace lumbro {

struct ItemInfors final {
  static constexpr int MushroomScore = 1000;
  static constexpr int BreakStoneScore = 20;
  static constexpr int StarScore = 2000;
  static constexpr int BreakCoinScore = 1000;
  static constexpr int CoinScore = 30;
  static constexpr int MonsterScore = 30;
  static constexpr int BossScore = 3000;
};

}  // namespace lumbro
