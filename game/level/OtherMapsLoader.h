#pragma once
// The loader of the other maps: larger maps of 32-pixel tiles, a tile sheet named by the map,
// up to three tile layers drawn by their place in the document, and object layers told apart
// by their names. A load reads as its steps: the play state of the mode, the last level
// cleared, read, parse, check, sheet and bounds, the tiles, the object layers, hero and camera.
// The object layers' builders are in OtherMapsLoaderLayers.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelLoader.h"

namespace eng {
struct Sprite;
}

namespace lumbro {

class OtherMapsLoader final : public LevelLoader {
 public:
  explicit OtherMapsLoader(GameMap& map);
  static OtherMapsLoader* Instance;

  /// Starts other map `level` ("OtherMaps/level<level>", or GameMap::MapFileOverride). A map
  /// that is missing or broken leaves the level empty; the end panel says so.
  void LoadOtherMap(int level);
  /// Why the designer's map file at `path` would be refused, with nothing of the level in play
  /// touched; empty when it would load.
  std::string CheckFile(const std::string& path) {
    return CheckWithoutBuilding(path, [this](const eng::tiled::Map& doc) { return CheckMap(doc); });
  }
  /// The background group of other map `level`: the table's, or for a map it leaves out, that of
  /// the nearest map below with one (0 below the first).
  static int BackgroundOfLevel(int level);

  // ---- builders, each taking its layer ----
  /// A tile layer: a tile for every non-zero number, drawn at `order`.
  void CreateOtherMap(const std::vector<int32_t>& map, int order);
  void SetPlayerPosition(const eng::tiled::Layer& layer);
  void CreateBoxCollider(const eng::tiled::Layer& layer);
  void CreateCoinOtherMap(const eng::tiled::Layer& layer);
  void CreateMonsterOtherMap(const eng::tiled::Layer& layer);
  void CreateDestroyBlock(const eng::tiled::Layer& layer);
  void CreateBonusBox(const eng::tiled::Layer& layer);
  void CreateHiddenBlocks(const eng::tiled::Layer& layer);
  void CreatePlatformHorizontal(const eng::tiled::Layer& layer);
  void CreatePlatformVertical(const eng::tiled::Layer& layer);
  void CreatePlatformVerticalMultiple(const eng::tiled::Layer& layer);
  void CreatePlatformZigzag(const eng::tiled::Layer& layer);
  void CreatePlatformGravity(const eng::tiled::Layer& layer);
  void CreatePlatformMotor(const eng::tiled::Layer& layer);
  void CreatePlatformMotorBig(const eng::tiled::Layer& layer);
  void CreateTrapCollider(const eng::tiled::Layer& layer);
  void CreatePlatformTrampoline(const eng::tiled::Layer& layer);
  void CreateOtherMapPipe(const eng::tiled::Layer& layer);
  void CreateFinish(const eng::tiled::Layer& layer);
  void CreateStandDestroyBlocks(const eng::tiled::Layer& layer);
  void CreateEnemiesObstacles(const eng::tiled::Layer& layer);

  void Awake() override;
  void OnDestroy() override;

 private:
  // ---- the steps of LoadOtherMap ----
  /// Coins from the mode's purse, one life, 300 s, the top bar and the timer; the scene's key
  /// and boss hidden, the end panel closed.
  void BeginLevel(int level);
  bool CheckMap(const eng::tiled::Map& doc);
  /// The sheet named by the map and the box pictures; false when one cannot be used.
  bool SelectSheets(const eng::tiled::Map& doc);
  void CreateTileLayers(const eng::tiled::Map& doc);
  void BuildObjectLayers(const eng::tiled::Map& doc);
  void PlaceHeroAndCamera();
  /// After a continue: the hero at the checkpoint with the long protection.
  void ResumeAfterContinue();
  bool FailLoad();

  // ---- helpers of the builders ----
  /// The object lies in the map (or near it); one warning and false for one outside it.
  bool Placeable(const eng::tiled::Layer& layer, size_t index) const;
  /// A box object of a sensible size; one warning and false for any other.
  bool UsableBox(const eng::tiled::Layer& layer, size_t index) const;
  /// Property `key` of the object as text into `value` (nullptr when absent); one warning and
  /// false when it is there but not text.
  bool TextProperty(const eng::tiled::Layer& layer, size_t index, std::string_view key,
                    const std::string*& value) const;
  /// A pooled copy under the map root at the object's position, named; nullptr, with one
  /// warning for the layer, when the template is not in this game.
  eng::GameObject* SpawnAt(const eng::tiled::Layer& layer, std::string_view templateName, eng::Vec3 position,
                           std::string_view objectName);
  /// A box of "physics" or "trap": its size and centre, layer, tag, solid or not.
  void PlaceTileBox(const eng::tiled::Layer& layer, const char* objectName, int physicsLayer, std::string_view tag,
                    bool trigger);
  void PlaceBox(const eng::tiled::Layer& layer, size_t index, std::string_view templateName,
                std::string_view objectName, const eng::Sprite* look);
  /// SpawnAt, and the copy's component of that kind; nullptr (with a warning) without one.
  template <class Kind>
  Kind* SpawnKind(const eng::tiled::Layer& layer, size_t index, std::string_view templateName, eng::Vec3 position,
                  std::string_view objectName);
  void PlaceVertical(const eng::tiled::Layer& layer, std::string_view objectName);
  void Warn(const eng::tiled::Layer& layer, size_t index, const std::string& what) const;
  eng::Vec3 Point(const eng::tiled::Object& object) const;

  /// Templates that were missing, named once per layer.
  mutable std::vector<std::string> m_missingTemplates;
  /// The map's pixel extent, for what lies outside it.
  double m_pixelWidth = 0, m_pixelHeight = 0;
};

}  // namespace lumbro
