#pragma once
// What every family of maps shares when it builds a level: the pools, clearing the last level,
// map pixels to positions, the camera bounds, the fall-out zone under the map, showing the hero
// and placing the camera, and the messages about data that cannot be built. Each family's
// loader (ClassicLoader; the other maps' loader beside it) derives from this and writes its
// load as its own list of steps. The level's state it builds into is GameMap's.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tiled/TiledMap.h"

namespace eng {
class GameObject;
class ObjectPool;
class Transform;
namespace tiled {
struct Layer;
struct Map;
struct Object;
}  // namespace tiled
}  // namespace eng

namespace lumbro {

class GameMap;
class PlayerController;

class LevelLoader : public eng::Component {
 public:
  // ---- what one level may build ----
  // Far above any designed level (the shipped ones build at most a few thousand tiles, a few
  // hundred objects and polygons of 4 points; the densest benchmark map 62,000 tiles and 22,600
  // things), low enough that a small file cannot take seconds or gigabytes to build: a
  // compressed layer of millions of cells is a few kilobytes, and every tile or object built
  // costs half a kilobyte and more. Counted before anything is built.
  static constexpr size_t kMaxTiles = 300000;              ///< drawn tiles, over all tile layers
  static constexpr size_t kMaxObjects = 50000;             ///< cells of number layers and objects built
  static constexpr size_t kMaxPolygonPoints = 4000;        ///< points of one ground polygon
  static constexpr size_t kMaxLevelPolygonPoints = 40000;  ///< points of all of them

  /// A pool of two copies for every template of the folder "Prefabs" (pools grow on demand).
  static void CreatePools(eng::ObjectPool& pool);
  /// Clears the level: every object under the map root goes back to its pool; the scene's own
  /// pole, key and boss are hidden, and the hero's scripted walks stop.
  static void ResetMap(GameMap& map);

 protected:
  /// tileSize: the family's tile side in world units; halfTile: half of it, the offset of map
  /// pixels from positions, as the family's maps are measured.
  LevelLoader(GameMap& map, float tileSize, double halfTile)
      : Component(eng::kHookNone), m_map(map), m_tileSize(tileSize), m_halfTile(halfTile) {}

  float TileSize() const { return m_tileSize; }
  eng::ObjectPool& Pool();
  /// A copy of the template under the map root; nullptr when the template is not registered.
  eng::GameObject* SpawnUnderRoot(std::string_view templateName, eng::Vec3 localPosition);

  // ---- map pixels to positions under the map root ----
  /// Cells of a tile layer, row by row from the top left: (column × size, −row × size, 0).
  size_t CellCount() const;
  eng::Vec3 CellPosition(size_t index) const;
  /// An object's own position (a polygon's origin, a point object).
  eng::Vec2 ObjectPosition(const eng::tiled::Object& object) const;
  eng::Vec3 BoxCentre(const eng::tiled::Object& object) const;
  eng::Vec2 BoxSize(const eng::tiled::Object& object) const;

  // ---- the steps every family takes ----
  /// The steps of a load that can refuse a map, run on the file at `path` with nothing built and
  /// nothing of the level in play touched: empty when the file would load, else its error line.
  /// `check` is the family's own check of the document.
  std::string CheckWithoutBuilding(const std::string& path, const std::function<bool(const eng::tiled::Map&)>& check);
  /// The map document: the designer's file of GameMap::MapFileOverride if there is one, else the
  /// asset `assetName`. Sets m_currentFile; false (Refuse) when there is none.
  bool ReadMap(const std::string& assetName, std::string& text);
  /// The document of the text read, or null (Refuse) when it does not parse. A map read again
  /// unchanged (the same file, byte for byte: a retry, a restart) is not parsed again; the last
  /// document stays with the text it came from until another map is parsed.
  const eng::tiled::Map* ParseMap(std::string text);
  /// Keeps why as the load's error (logged as an error line by the family's loader); false.
  bool Refuse(const std::string& why);
  /// The map's size in tiles, the camera bounds of that size and the fall-out zone under it.
  void SetBounds(const eng::tiled::Map& doc);
  /// Shows the hero and frees him from any platform he stood on; nullptr in a scene without him.
  eng::Transform* ShowHero();
  void PlaceCamera(eng::Vec3 position);
  /// Room in the render index for what moves about the level (a margin for pickups leaving it).
  void ReserveMovingRoom();
  /// After a granted continue (ContinuePage::Watched, cleared here): the hero is put at the
  /// checkpoint and returned, for the family's protection; else the checkpoint becomes where he
  /// starts this level, and nullptr.
  PlayerController* TakeContinue();
  /// The boxes the hero bumps are a tile wide in each family: their collider takes this
  /// family's tile side (a pooled copy keeps what the last map gave it).
  void FitBoxToTile(eng::GameObject& box) const;
  static bool IsTileBox(std::string_view templateName);
  /// Shows the last load's error on the end panel, so a player is never left in an empty
  /// level with no way out.
  void ShowLoadError();

  struct BuildCount {
    size_t tiles = 0, objects = 0, polygonPoints = 0;
  };
  /// Adds what a layer asks to build; false (Refuse, naming the layer and the limit) past one.
  bool CountTiles(BuildCount& count, const eng::tiled::Layer& layer, size_t tiles);
  bool CountObjects(BuildCount& count, const eng::tiled::Layer& layer, size_t objects);
  /// One ground polygon, object `index` of its layer (which CountObjects counts).
  bool CountPolygon(BuildCount& count, const eng::tiled::Layer& layer, size_t index, size_t points);
  /// The non-zero cells of a layer.
  static size_t NonZeroCells(const eng::tiled::Layer& layer);

  // ---- messages about map data ----
  /// One warning for a cell of a number layer that cannot be built; the rest of the level is.
  void SkipCell(const char* layer, size_t index, int number, const char* why) const;
  /// A warning about a cell or object of a layer. The first few of each kind in a layer are
  /// logged (a kind is the text `what` without its numbers and quoted values), the others only
  /// counted until FlushWarnings: a layer of a million bad cells is not a million lines.
  void WarnRepeated(std::string_view layer, const std::string& where, const std::string& what) const;
  /// One line for each kind of warning that was held back, with its count; then starts afresh.
  void FlushWarnings() const;
  /// "<file>: layer '<name>', object <index>: ", the start of a message about a map object.
  std::string ObjectWhere(const eng::tiled::Layer& layer, size_t index) const;

  GameMap& m_map;
  /// The map file of the level being built, for messages.
  std::string m_currentFile;

 private:
  void PlaceBottomZone();
  // The last document parsed, with the text and file it came from (ParseMap).
  eng::tiled::Map m_parsed;
  std::string m_parsedText, m_parsedFile;
  bool m_parsedValid = false;
  /// Warnings of one kind in one layer (key: layer, then the kind), and how many were held back.
  struct Repeats {
    std::string layer, kind;
    size_t seen = 0;
  };
  mutable std::unordered_map<std::string, Repeats> m_repeats;
  const float m_tileSize;
  const double m_halfTile;
};

}  // namespace lumbro
