#pragma once
// The level: its mode, world and level, the map root that holds every level object, and what
// the current map's loader built (size, sheet, pipes, the hero's start). Play() starts the
// current level through the loader of its family (ClassicLoader, OtherMapsLoader); LevelProgress steps to the
// next level; EffectSpawner places what a level spawns while it is played.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace lumbro {

class Pipe;

class GameMap final : public eng::Component {
 public:
  GameMap() : Component(eng::kHookNone) {}
  static GameMap* Instance;

  uint32_t MonsterGroundMask = 0;
  uint32_t GroundMask = 0;
  eng::Transform* GameMapTransform = nullptr;  ///< the map root (this component's node)
  /// Where what a map places outside the map root waits (the gun bullets of its "Item" layer):
  /// a root of its own at the world origin, cleared with the level like the map root.
  eng::Transform* WorldObjects = nullptr;
  int Width = 0, Height = 0;

  const eng::Sprite* ImgBoxActived = nullptr;   ///< used box (sheet sprite 5)
  const eng::Sprite* ImgBoxNormal = nullptr;    ///< brick or inactive box (sprite 4)
  const eng::Sprite* ImgWhatBox = nullptr;      ///< question box (sprite 6)
  const eng::SpriteSheet* ImgTiles = nullptr;   ///< tile sheet of the current level
  const eng::Sprite* UnLockLevelImg = nullptr;  ///< picture of an open level item
  const eng::Sprite* LockLevelImg = nullptr;    ///< picture of a locked level item
  float _size = 0.56f;                          ///< tile side of the current map, in world units
  eng::Vec2 _playerInitPosition;                ///< the hero's start of the current map
  bool IsComeBack = false;                      ///< the next load brings the hero out of its first exit pipe
  std::vector<Pipe*> PipesIn, PipesOut;
  int Map = 0;
  int Level = 0;
  int Mode = 0;
  bool IsHoanTat = false;
  /// Where the hero comes out of the current other map's pipes: an enter pipe leads to the fall
  /// pipe, an exit pipe to the spawn pipe (set by that map's builder, as is its exit pipe's node).
  eng::Transform* FallTransform = nullptr;
  eng::Transform* ExitTransform = nullptr;
  eng::Transform* SpawnTransform = nullptr;

  /// The fall-out zone, stretched under each loaded level.
  eng::Transform* BottomZone = nullptr;
  /// A designer's map file played instead of the asset of the next load.
  std::string MapFileOverride;
  /// The last load failed (missing or broken map); its one-line reason.
  std::string LastLoadError;

  /// Starts (or restarts) the current level of the current mode; after a finished series, the
  /// mode page instead.
  void Play();
  /// After a completed level: the next one, or the end of the series (LevelProgress).
  void NextLevel();
  /// Plays other map `level` (OtherMapsLoader).
  void LoadOtherMap(int level);
  /// Clears the level back into the pools (LevelLoader::ResetMap).
  void ResetMap();
  void RemoveBoss();

  /// The tile sheet number and the background group of the current level.
  int TiledMapNumber() const { return tiledMap; }
  int BackgroundNumber() const { return background; }
  void SetLevelLook(int sheet, int backgroundGroup) {
    tiledMap = sheet;
    background = backgroundGroup;
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  int tiledMap = 0;
  int background = 0;
};

}  // namespace lumbro
