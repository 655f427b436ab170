#pragma once
// What each number of the classic maps' two number layers builds: one table per layer, a row
// per number. A number with no row is a plain block showing that tile of the sheet.
#include <string_view>

#include "game/level/TemplateNames.h"

namespace lumbro {

/// What an "Item" cell becomes.
enum class ItemBuild : unsigned char {
  Template,    ///< a pooled copy of the row's template, boxed by InitBox() and put under the map root
  World,       ///< a pooled copy of the row's template placed in the world, outside the map root
  Nothing,     ///< the empty marker: nothing at all
  HeroStart,   ///< the hero's start of the level; nothing placed
  FinishPole,  ///< the scene's one finish pole, shown and moved here
  Key,         ///< the scene's one key, shown and moved here
};

/// Which picture of the level's sheet a box takes after it is placed.
enum class BoxLook : unsigned char { Own, Question, Brick };

struct ItemCell {
  int number;
  ItemBuild build;
  std::string_view templateName = {};
  BoxLook look = BoxLook::Own;
  float below = 0;  ///< placed this far below the cell
};

/// Numbers of the "Item" layer that the loader treats by name.
namespace ItemNumber {
inline constexpr int Empty = 29;
inline constexpr int FinishPole = 31;
inline constexpr int FireUpDown = 34;
inline constexpr int HeroStart = 45;
inline constexpr int GunBullet = 48;
inline constexpr int Key = 62;
}  // namespace ItemNumber

inline constexpr ItemCell kItemCells[] = {
    {7, ItemBuild::Template, Templates::CoinBox, BoxLook::Question},
    {17, ItemBuild::Template, Templates::CoinBoxHidden},
    {24, ItemBuild::Template, Templates::Loxo},
    {26, ItemBuild::Template, Templates::CoinPrefabs},
    {ItemNumber::Empty, ItemBuild::Nothing},
    // The pole's foot stands on the block under its cell.
    {ItemNumber::FinishPole, ItemBuild::FinishPole, {}, BoxLook::Own, 0.84f},
    {32, ItemBuild::Template, Templates::BarUpDown},
    {33, ItemBuild::Template, Templates::Gun},
    // The leaping fire starts below its cell, out of sight in the pit.
    {ItemNumber::FireUpDown, ItemBuild::Template, Templates::FireUpDown, BoxLook::Own, 1.8f},
    {36, ItemBuild::Template, Templates::HiddenCoinBox, BoxLook::Brick},
    {37, ItemBuild::Template, Templates::MushroomLiveHiddenNormalBox, BoxLook::Brick},
    {38, ItemBuild::Template, Templates::MushroomBox, BoxLook::Question},
    {40, ItemBuild::Template, Templates::StarBox, BoxLook::Brick},
    {41, ItemBuild::Template, Templates::LimitMonster},
    {42, ItemBuild::Template, Templates::LimitMonster},
    {43, ItemBuild::Template, Templates::BayChong},
    {ItemNumber::HeroStart, ItemBuild::HeroStart},
    {46, ItemBuild::Template, Templates::MushroomLiveHiddenBox},
    // A placed gun bullet lives outside the map root and leaves by its own logic (or with the
    // level, if no view ever reached it).
    {ItemNumber::GunBullet, ItemBuild::World, Templates::GunBullet2},
    {50, ItemBuild::Template, Templates::MushroomHiddenBox, BoxLook::Brick},
    {58, ItemBuild::Template, Templates::FireRotate},
    {ItemNumber::Key, ItemBuild::Key},
};

/// What a "Monster" cell becomes.
enum class MonsterBuild : unsigned char {
  Walker,   ///< a pooled copy of the row's template under the map root, named and scaled
  Boss,     ///< the scene's one scripted boss, started and moved here
  Plant,    ///< a pipe plant: a Walker whose template must carry the plant and its hit zone
  Bobber,   ///< a bobbing flyer: a Walker that then takes its turning points from its place
  Spawner,  ///< a fish spawner: a Walker, not in the map's first or last column
  Dropper,  ///< nothing placed: the map asks for the scene's flyer that drops walkers
};

struct MonsterCell {
  int number;
  MonsterBuild build;
  std::string_view templateName = {};
  std::string_view objectName = {};
  float scale = 0;  ///< 0 keeps the template's scale
};

inline constexpr MonsterCell kMonsterCells[] = {
    {14, MonsterBuild::Dropper},
    {19, MonsterBuild::Walker, Templates::Monster1, "Mon1", 1.2f},  // drawn a little larger than its template
    {20, MonsterBuild::Walker, Templates::Monster7, "Mon7"},
    {21, MonsterBuild::Plant, Templates::Monster4, "Mon4"},
    {27, MonsterBuild::Walker, Templates::Monster2, "Mon2"},
    {28, MonsterBuild::Walker, Templates::Monster3, "Mon3"},
    {55, MonsterBuild::Bobber, Templates::Monster6, "Mon6"},
    {57, MonsterBuild::Boss},
    {63, MonsterBuild::Spawner, Templates::SpawnFish, "SpawnFish"},
};

/// The row of an "Item" number; nullptr for a plain block.
constexpr const ItemCell* FindItemCell(int number) {
  for (const ItemCell& cell : kItemCells)
    if (cell.number == number) return &cell;
  return nullptr;
}

/// The row of a "Monster" number; nullptr for a plain block.
constexpr const MonsterCell* FindMonsterCell(int number) {
  for (const MonsterCell& cell : kMonsterCells)
    if (cell.number == number) return &cell;
  return nullptr;
}

}  // namespace lumbro
