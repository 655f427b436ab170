#pragma once
// The level: builds a map document into tiles, ground and objects under the map root, starts
// each mode's levels, steps to the next level and clears the level back into the pools.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {
class ObjectPool;
namespace tiled {
struct Layer;
struct Map;
}  // namespace tiled
}  // namespace eng

namespace lumbro {

class Pipe;
struct ItemCell;
struct MonsterCell;

class GameMap final : public eng::Component {
 public:
  GameMap() : Component(eng::kHookNone) {}
  static GameMap* Instance;

  uint32_t MonsterGroundMask = 0;
  uint32_t GroundMask = 0;
  eng::Transform* GameMapTransform = nullptr;  ///< the map root (this component's node)
  int Width = 0, Height = 0;

  const eng::Sprite* ImgBoxActived = nullptr;   ///< used box (sheet sprite 5)
  const eng::Sprite* ImgBoxNormal = nullptr;    ///< brick or inactive box (sprite 4)
  const eng::Sprite* ImgWhatBox = nullptr;      ///< question box (sprite 6)
  const eng::SpriteSheet* ImgTiles = nullptr;   ///< tile sheet of the current level
  const eng::Sprite* UnLockLevelImg = nullptr;  ///< picture of an open level item
  const eng::Sprite* LockLevelImg = nullptr;    ///< picture of a locked level item
  float _size = 0.56f;
  eng::Vec2 _playerInitPosition;
  bool IsComeBack = false;
  std::vector<Pipe*> PipesIn, PipesOut;
  int Map = 0;
  int Level = 0;
  int Mode = 0;
  bool IsHoanTat = false;
  /// Where the hero comes out of the current other map's pipes: an enter pipe leads to the fall
  /// pipe, an exit pipe to the spawn pipe (set by that map's builder).
  eng::Transform* FallTransform = nullptr;
  eng::Transform* SpawnTransform = nullptr;

  /// The fall-out zone, stretched under each loaded level.
  eng::Transform* BottomZone = nullptr;
  /// A designer's map file played instead of the asset of the next classic-family load.
  std::string MapFileOverride;
  /// The last load failed (missing or broken map); its one-line reason.
  std::string LastLoadError;

  /// Starts (or restarts) the current level of the current mode; after a finished series, the
  /// mode page instead.
  void Play();
  /// After a completed level: the next one, or the end of the series (LevelProgress).
  void NextLevel();
  void LoadMap1(int map, int level);
  void LoadTrollMap();
  /// After a granted continue: the hero starts at the checkpoint, briefly protected.
  void ResumeAfterContinue();
  /// Plays other map `level` (its builder comes with that mode).
  void LoadOtherMap(int level);
  void ResetMap();
  void RemoveBoss();
  /// Builds the level from a map document; false when it is missing or broken (the level stays empty).
  bool Load(const std::string& fileName);
  void LoadBackground();
  int TiledMapNumber() const { return tiledMap; }
  int BackgroundNumber() const { return background; }

  // Builders of the layers.
  void CreateMap(const std::vector<int32_t>& map, bool isBg);
  void CreateCollider(const eng::tiled::Layer& layer);
  void CreateItem(const std::vector<int32_t>& itemdata);
  void CreateMonsters(const std::vector<int32_t>& monsterData);

  // ---- pipes and tutorial signs (game/level/GameMapPipes.cpp) ----
  /// The pipes of a "Chui ong" layer; refills PipesIn and PipesOut.
  void CreatePipe(const eng::tiled::Layer& layer);
  /// Tutorial signs: box objects with a "Content" text.
  void CreateHuongDan(const eng::tiled::Layer& layer);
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
  // ---- end of pipes and tutorial signs ----

  void Awake() override;
  void OnDestroy() override;

 private:
  void SelectSheet(int sheet);
  bool Validate(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) const;
  void PlaceHeroAndCamera();
  void PlaceBottomZone();
  /// One warning for an object-layer cell that cannot be built; the rest of the level is.
  void SkipCell(const char* layer, size_t index, int number, const char* why) const;
  /// Shows and moves the scene's finish pole or key for an "Item" cell.
  /// A plain block of the "Item" layer: tile n of the sheet, named by its number.
  void PlaceBlock(size_t index, int n, eng::Vec3 p);
  /// A "Monster" cell with a row of its own: a walker, the boss, or a kind still to come.
  void PlaceMonster(const MonsterCell& cell, size_t index, eng::Vec3 p);
  void PlaceSceneExit(const ItemCell& cell, size_t index, eng::Vec3 position);
  std::string m_currentFile;
  eng::GameObject* SpawnUnderRoot(std::string_view templateName, eng::Vec3 localPosition);
  eng::ObjectPool& Pool();
  int tiledMap = 0;
  int background = 0;
};

}  // namespace lumbro
