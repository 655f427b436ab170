#pragma once
// What every family of maps shares when it builds a level: the pools, clearing the last level,
// map pixels to positions, the camera bounds, the fall-out zone under the map, showing the hero
// and placing the camera, and the messages about data that cannot be built. Each family's
// loader (ClassicLoader; the other maps' loader beside it) derives from this and writes its
// load as its own list of steps. The level's state it builds into is GameMap's.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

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
  /// The map document: the designer's file of GameMap::MapFileOverride if there is one, else the
  /// asset `assetName`. Sets m_currentFile; false (Refuse) when there is none.
  bool ReadMap(const std::string& assetName, std::string& text);
  bool ParseMap(const std::string& text, eng::tiled::Map& doc);
  /// Keeps "Err: <why>" as the load's error; false.
  bool Refuse(const std::string& why);
  /// The map's size in tiles, the camera bounds of that size and the fall-out zone under it.
  void SetBounds(const eng::tiled::Map& doc);
  /// Shows the hero and frees him from any platform he stood on; nullptr in a scene without him.
  eng::Transform* ShowHero();
  void PlaceCamera(eng::Vec3 position);
  /// Room in the render index for what moves about the level (a margin for pickups leaving it).
  void ReserveMovingRoom();
  /// After a granted continue (ContinuePage::Watched, cleared here): the hero is put at the
  /// checkpoint and returned, for the family's protection; else nullptr.
  PlayerController* TakeContinue();
  /// The boxes the hero bumps are a tile wide in each family: their collider takes this
  /// family's tile side (a pooled copy keeps what the last map gave it).
  void FitBoxToTile(eng::GameObject& box) const;
  static bool IsTileBox(std::string_view templateName);
  /// Shows the last load's error on the end panel, so a player is never left in an empty
  /// level with no way out.
  void ShowLoadError();

  // ---- messages about map data ----
  /// One warning for a cell of a number layer that cannot be built; the rest of the level is.
  void SkipCell(const char* layer, size_t index, int number, const char* why) const;
  /// "<file>: layer '<name>', object <index>: ", the start of a message about a map object.
  std::string ObjectWhere(const eng::tiled::Layer& layer, size_t index) const;

  GameMap& m_map;
  /// The map file of the level being built, for messages.
  std::string m_currentFile;

 private:
  void PlaceBottomZone();
  const float m_tileSize;
  const double m_halfTile;
};

}  // namespace lumbro
