#pragma once
// Names and numbers shared by the whole game: modes, pipe kinds, tags, physics layers.
#include <cstdint>
#include <string_view>

namespace lumbro {

/// GameMap::Mode values.
enum GameMode : int { kModeNone = 0, kModeClassic = 1, kModeTroll = 2, kModeOther = 3 };

/// Kinds of other-map pipes.
enum class PipeType : int { exit = 0, enter = 1, fall = 2, spawn = 3 };

namespace Tags {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Monster = "Monster";
inline constexpr std::string_view Boss = "Boss";
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view Mushroom = "Mushroom";
inline constexpr std::string_view Star = "Star";
inline constexpr std::string_view GunBullet = "GunBullet";
inline constexpr std::string_view FireRotate = "FireRotate";
inline constexpr std::string_view Loxo = "Loxo";
inline constexpr std::string_view Key = "Key";
inline constexpr std::string_view Bottom = "Bottom";
inline constexpr std::string_view Active = "Active";
inline constexpr std::string_view Ground = "Ground";
inline constexpr std::string_view Pipe = "Pipe";
inline constexpr std::string_view Destroy = "Destroy";
}  // namespace Tags

/// Physics layers of the game (numbers are project settings; names are what the code compares).
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int Ground = 8;
inline constexpr int Box = 9;
inline constexpr int Coin = 10;
inline constexpr int Monster = 11;
inline constexpr int Finish = 12;
inline constexpr int Player = 13;
inline constexpr int PipeSensor = 14;
inline constexpr int Zone = 15;      // the fall-out zone
inline constexpr int Item = 16;      // pickups that move (mushrooms, stars)
inline constexpr int Hazard = 17;    // spikes, fire bars, gun bullets
inline constexpr int Limit = 18;     // markers that turn walking monsters; nothing of the hero's sees them
inline constexpr int Wake = 19;      // the activation zone; only what it wakes meets it
inline constexpr int HeroShot = 20;  // the hero's fire balls
inline constexpr int BossShot = 21;  // what bosses throw
inline constexpr int Sensor = 22;    // what tells a sleeping thing the activation zone has come; meets only the zone
inline constexpr int GunShot = 23;   // gun bullets: they meet only the activation zone; the hero finds them by queries
inline constexpr int Carrier = 24;   // the areas on lift bars that carry the hero; they meet only his body
/// Registers the names above with the engine (idempotent).
void Define();
constexpr uint32_t Bit(int layer) { return 1u << layer; }
}  // namespace Layers

/// Drawing layers (sorting layers of the renderers), back to front.
namespace SortingLayers {
inline constexpr int Background = -10;
inline constexpr int Tiles = 0;
inline constexpr int Objects = 5;
inline constexpr int Hero = 10;
inline constexpr int Effects = 20;
}  // namespace SortingLayers

/// World units per map pixel and tile sides.
inline constexpr float kPixelsPerUnit = 100.f;
inline constexpr float kClassicTileSize = 0.56f;
inline constexpr float kOtherTileSize = 0.32f;
/// Half a tile, the offset of map pixels from positions: the map's top-left corner lies half a
/// tile up and left of the origin, the centre of the first tile. Kept in double, as the map's
/// pixel coordinates are read.
inline constexpr double kClassicHalfTile = 0.28;
inline constexpr double kOtherHalfTile = 0.16;
static_assert(static_cast<float>(kClassicHalfTile) == 0.28f && static_cast<float>(kOtherHalfTile) == 0.16f);

}  // namespace lumbro
