#pragma once
// The loader of the classic family of maps: the classic levels, the troll levels, and the bonus
// rooms and other maps reached through their pipes. A load reads as its steps: read, parse,
// validate, bounds, build the layers, place hero and camera.
#include <cstdint>
#include <string>
#include <vector>

#include "game/level/LevelLoader.h"

namespace lumbro {

struct ItemCell;
struct MonsterCell;
class Pipe;

class ClassicLoader final : public LevelLoader {
 public:
  explicit ClassicLoader(GameMap& map);
  static ClassicLoader* Instance;

  // ---- the modes' levels ----
  /// Classic world `map`, level `level`: play state, sheet and background, then the map.
  void LoadMap1(int map, int level);
  /// Troll level GameMap::Level.
  void LoadTrollMap();
  /// Sheet and background of the classic world and level (a level 4 keeps its level 3's).
  void LoadBackground();
  /// The map behind the entry pipe the hero went down (PlayerController::PipeCollider): an asset
  /// name of the folder Maps. A name with "_" sets the world and level ("level2_3"); through a
  /// pipe without "_show", a name with "_" or of three characters after "level" brings the hero
  /// out of the new map's first exit pipe. False, with one error naming the pipe and the map,
  /// when that map cannot be played: the current level then stays as it is.
  bool LoadMap2(const std::string& map);
  /// Why the map behind a pipe cannot be played (unsafe name, missing, broken); empty if it can.
  std::string CheckMap2(const std::string& map) const;
  /// "entry pipe at (x, y) of <map file>", for messages about a pipe.
  std::string DescribePipe(const Pipe* pipe) const;

  /// Builds the level from a map document; false when it is missing or broken (the level stays
  /// empty, and the end panel says why).
  bool Load(const std::string& fileName);
  /// Why the designer's map file at `path` would be refused (unreadable, broken, past a limit),
  /// with nothing of the level in play touched; empty when it would load.
  std::string CheckFile(const std::string& path) {
    return CheckWithoutBuilding(path, [this](const eng::tiled::Map& doc) { return ValidateMap(doc) && CheckLimits(doc); });
  }

  // ---- builders of the layers ----
  void CreateMap(const std::vector<int32_t>& map, bool isBg);
  void CreateCollider(const eng::tiled::Layer& layer);
  void CreateItem(const std::vector<int32_t>& itemdata);
  void CreateMonsters(const std::vector<int32_t>& monsterData);
  /// The pipes of a "Chui ong" layer; refills GameMap::PipesIn and PipesOut.
  void CreatePipe(const eng::tiled::Layer& layer);
  /// Tutorial signs: box objects with a "Content" text.
  void CreateHuongDan(const eng::tiled::Layer& layer);

  void Awake() override;
  void OnDestroy() override;

 private:
  // ---- the steps of Load ----
  /// Tile size, the top bar's level label, the level timer, the last level cleared.
  void BeginLoad();
  bool ValidateMap(const eng::tiled::Map& doc);
  /// What the layers would build, within the limits of LevelLoader; false (Refuse) past one.
  bool CheckLimits(const eng::tiled::Map& doc);
  void BuildLayers(const eng::tiled::Map& doc);
  /// The hero at his start; the camera at the height of the ground below it.
  void StandHeroOnStart();
  void PlaceHeroAndCamera();
  /// A load that failed: the message logged, the hero placed where he is, the end panel shown.
  bool FailLoad();

  /// Sheet "Maps/map<sheet>" and its three box pictures.
  void SelectSheet(int sheet);
  bool Validate(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) const;
  /// After a granted continue: the hero starts at the checkpoint, briefly protected.
  void ResumeAfterContinue();

  /// A plain block of a number layer: tile n of the sheet, named by its number.
  eng::GameObject* PlaceBlock(const char* layer, size_t index, int n, eng::Vec3 p);
  void PlaceItem(const ItemCell& cell, size_t index, eng::Vec3 p);
  /// Shows and moves the scene's finish pole or key for an "Item" cell.
  void PlaceSceneExit(const ItemCell& cell, size_t index, eng::Vec3 position);
  /// A "Monster" cell with a row of its own: a walker, the boss, or a kind still to come.
  void PlaceMonster(const MonsterCell& cell, size_t index, eng::Vec3 p);
};

}  // namespace lumbro
