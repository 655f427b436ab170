// The classic family's modes and its load, step by step. The layer builders are in
// ClassicLoaderLayers.cpp, the pipes, signs and the map change behind a pipe in
// ClassicLoaderPipes.cpp.
#include "game/level/ClassicLoader.h"

#include <cstdio>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Preferences.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/level/MapChecks.h"
#include "game/level/Pipe.h"
#include "game/play/BackgroundController.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {

ClassicLoader* ClassicLoader::Instance = nullptr;

namespace {
constexpr int kClassicSeconds = 300;
constexpr int kTrollSeconds = 500;
constexpr int kCastleLevel = 4;  // the last level of each world: its castle
/// A tile sheet's sprites that serve the boxes: brick or inactive box, used box, question box.
constexpr size_t kSheetBrick = 4, kSheetUsedBox = 5, kSheetQuestionBox = 6;
constexpr int kSheetMinSprites = 7;
/// The camera starts this far above the ground under the hero's start.
constexpr float kCameraAboveStart = 4.f;
/// The camera starts this far ahead of a hero who starts beyond its left limit.
constexpr float kCameraAhead = 3.f;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool ContainsAny(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (Contains(s, p)) return true;
  return false;
}
}  // namespace

ClassicLoader::ClassicLoader(GameMap& map) : LevelLoader(map, kClassicTileSize, kClassicHalfTile) {}

void ClassicLoader::Awake() { Instance = this; }

void ClassicLoader::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- modes

void ClassicLoader::LoadMap1(int map, int level) {
  m_map.Map = map;
  m_map.Level = level;
  ManagerController* mc = ManagerController::Instance;
  if (mc) {
    mc->LoadInfor();  // the asset below follows the arguments, not what was just read
    m_map.Map = map;
    m_map.Level = level;
    mc->TimePlay = kClassicSeconds;
    mc->UpdateTopBar();
  }
  LoadBackground();
  if (BackgroundController* bg = BackgroundController::Instance) {
    bg->UpdateBackground(m_map.BackgroundNumber());
    bg->ShowKeep(level == kCastleLevel);
  }
  SelectSheet(m_map.TiledMapNumber());
  char path[48];
  std::snprintf(path, sizeof path, "Maps/level%d_%d", map, level);
  Load(path);
  ResumeAfterContinue();
}

void ClassicLoader::ResumeAfterContinue() {
  if (PlayerController* hero = TakeContinue()) hero->SmallProtect();
}

void ClassicLoader::LoadTrollMap() {
  const int level = m_map.Level;
  ManagerController* mc = ManagerController::Instance;
  if (mc) {
    mc->Live = ReadStoredNumber("TrollLive" + std::to_string(level));
    mc->Coin = ReadStoredNumber("TrollCoin");
    mc->Score = 0;
    mc->UpdateTopBar();
    mc->TimePlay = kTrollSeconds;
    if (mc->GamePageRef) mc->GamePageRef->SetTimePlay(kTrollSeconds);
  }
  // Levels 1 to 4 each have their look; the later ones draw one at every load.
  int sheet = 0, background = 0;
  if (level >= 1 && level <= 4) {
    sheet = level;
    background = level - 1;
  } else {
    sheet = scene().random().Range(1, 5);
    background = scene().random().Range(0, 4);
  }
  m_map.SetLevelLook(sheet, background);
  SelectSheet(sheet);
  if (BackgroundController* bg = BackgroundController::Instance) {
    bg->UpdateBackground(background);
    bg->ShowKeep(false);
  }
  if (PlayerController* hero = PlayerController::Instance) hero->ReadyForLoad(false);
  Load("Maps/level100_" + std::to_string(level));
  ResumeAfterContinue();
}

void ClassicLoader::LoadBackground() {
  // A castle is named in no list below: it wears the look of its world's third level, the level
  // played just before it, so a castle continued from a save, or after the other modes, looks as
  // it does when reached by playing through.
  const int lookLevel = m_map.Level == kCastleLevel ? kCastleLevel - 1 : m_map.Level;
  const std::string key = std::to_string(m_map.Map) + std::to_string(lookLevel);
  int sheet = m_map.TiledMapNumber(), background = m_map.BackgroundNumber();
  if (ContainsAny(key, {"11", "21", "22", "31", "32", "41", "52", "61", "62", "71", "72", "81", "82", "83", "51"}))
    sheet = 1;
  else if (Contains(key, "12") || Contains(key, "42"))
    sheet = 2;
  else if (ContainsAny(key, {"13", "23", "33", "43", "53", "63", "73"}))
    sheet = 3;
  if (ContainsAny(key, {"11", "21", "22", "41", "51", "52", "71", "72", "81", "82", "83"}))
    background = 0;
  else if (ContainsAny(key, {"31", "12", "32", "42", "61", "62"}))
    background = 1;
  else if (ContainsAny(key, {"13", "23", "33", "43", "53", "63", "73"}))
    background = 2;
  m_map.SetLevelLook(sheet, background);
}

void ClassicLoader::SelectSheet(int sheet) {
  char path[32];
  std::snprintf(path, sizeof path, "Maps/map%d", sheet);
  eng::AssetStore* assets = eng::AssetStore::Instance();
  const eng::SpriteSheet* tiles = assets ? assets->LoadSheet(path) : nullptr;
  const bool usable = tiles && tiles->Count() >= kSheetMinSprites;
  if (tiles && !usable)
    eng::Log::Error(std::string(path) + ": a tile sheet needs at least " + std::to_string(kSheetMinSprites) +
                    " sprites");
  m_map.ImgTiles = tiles;
  m_map.ImgBoxActived = usable ? &tiles->sprites[kSheetUsedBox] : nullptr;
  m_map.ImgBoxNormal = usable ? &tiles->sprites[kSheetBrick] : nullptr;
  m_map.ImgWhatBox = usable ? &tiles->sprites[kSheetQuestionBox] : nullptr;
}

// ---------------------------------------------------------------- the load

bool ClassicLoader::Load(const std::string& fileName) {
  BeginLoad();
  std::string text;
  const eng::tiled::Map* parsed = nullptr;
  if (!ReadMap(fileName, text) || !(parsed = ParseMap(std::move(text))) || !ValidateMap(*parsed) ||
      !CheckLimits(*parsed))
    return FailLoad();
  const eng::tiled::Map& doc = *parsed;
  SetBounds(doc);
  BuildLayers(doc);
  StandHeroOnStart();
  PlaceHeroAndCamera();
  return true;
}

void ClassicLoader::BeginLoad() {
  m_map._size = TileSize();
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->SetTextMap(m_map.Map, m_map.Level);
  if (mc) mc->StartCountTime();
  ResetMap(m_map);
  m_map.LastLoadError.clear();
}

bool ClassicLoader::ValidateMap(const eng::tiled::Map& doc) {
  std::string why;
  if (!Validate(doc, m_currentFile, why)) return Refuse(why);
  return true;
}

bool ClassicLoader::FailLoad() {
  eng::Log::Error(m_map.LastLoadError);
  PlaceHeroAndCamera();
  ShowLoadError();
  return false;
}

bool ClassicLoader::Validate(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) const {
  if (!CheckClassicDocument(doc, fileName, error)) return false;
  const int sprites = m_map.ImgTiles ? m_map.ImgTiles->Count() : 0;
  for (const auto& layer : doc.layers) {
    const bool drawn = layer.name == "bg" || layer.name == "Map";
    const bool objects = layer.name == "Item" || layer.name == "Monster";
    if (!drawn && !objects) continue;
    if (!layer.hasData) {
      error = fileName + ": layer '" + layer.name + "' is not a tile layer";
      return false;
    }
    for (size_t i = 0; i < layer.data.size(); ++i) {
      const int n = layer.data[i];
      if (n == 0) continue;
      // Drawn tiles beyond the sheet stop the load; object layers skip such cells with a warning.
      if (drawn && n > sprites) {
        error = fileName + ": layer '" + layer.name + "', index " + std::to_string(i) + ": tile " + std::to_string(n) +
                " is beyond the tile sheet (" + std::to_string(sprites) + " sprites)";
        return false;
      }
    }
  }
  return CheckClassicObjects(doc, fileName, error);
}

void ClassicLoader::BuildLayers(const eng::tiled::Map& doc) {
  m_map.PipesIn.clear();  // a map without pipes must not keep the last map's
  m_map.PipesOut.clear();
  for (const auto& layer : doc.layers) {
    if (layer.name == "bg")
      CreateMap(layer.data, true);
    else if (layer.name == "Map")
      CreateMap(layer.data, false);
    else if (layer.name == "Item")
      CreateItem(layer.data);
    else if (layer.name == "Monster")
      CreateMonsters(layer.data);
    else if (layer.name == "Collider")
      CreateCollider(layer);
    else if (layer.name == "Chui ong")
      CreatePipe(layer);
  }
  ReserveMovingRoom();
  FlushWarnings();
}

bool ClassicLoader::CheckLimits(const eng::tiled::Map& doc) {
  BuildCount count;
  for (const auto& layer : doc.layers) {
    if (layer.name == "bg" || layer.name == "Map") {
      if (!CountTiles(count, layer, NonZeroCells(layer))) return false;
    } else if (layer.name == "Item" || layer.name == "Monster") {
      if (!CountObjects(count, layer, NonZeroCells(layer))) return false;
    } else if (layer.name == "Collider" || layer.name == "Chui ong") {
      if (!CountObjects(count, layer, layer.objects.size())) return false;
      if (layer.name == "Collider")
        for (size_t i = 0; i < layer.objects.size(); ++i)
          if (layer.objects[i].hasPolygon && !CountPolygon(count, layer, i, layer.objects[i].polygon.size()))
            return false;
    }
  }
  return true;
}

void ClassicLoader::StandHeroOnStart() {
  eng::Vec2& start = m_map._playerInitPosition;
  PlayerController* hero = PlayerController::Instance;
  const eng::RaycastHit2D hit =
      eng::Physics2D::Raycast(start, {0, -1}, 100.f, hero ? hero->GroundMask : m_map.GroundMask);
  if (hero) hero->PlayerTransform->SetPosition({start.x, start.y, 0});
  // Only the camera takes the height above the ground; the hero drops from his start.
  if (hit) start.y = hit.point.y + kCameraAboveStart;
  if (ManagerController* mc = ManagerController::Instance) PlaceCamera({mc->Cam_Width, start.y, 0});
}

void ClassicLoader::PlaceHeroAndCamera() {
  eng::Transform* heroTransform = ShowHero();
  if (!heroTransform) return;
  PlayerController* hero = PlayerController::Instance;
  ManagerController* mc = ManagerController::Instance;
  eng::Transform& t = *heroTransform;
  if (m_map.IsComeBack) {
    m_map.IsComeBack = false;
    // A map that failed to load keeps the last map's (recycled) pipes in the lists: not those.
    const bool loaded = m_map.LastLoadError.empty();
    if (loaded && !m_map.PipesOut.empty()) {
      const eng::Vec3 exit = m_map.PipesOut.front()->transform().Position();
      t.SetPosition({exit.x, exit.y, 0});
      PlaceCamera({exit.x, 0, -10});
    } else if (loaded) {
      eng::Log::Warning(m_currentFile +
                        ": the hero comes back through a pipe, but the map has no exit pipe "
                        "(\"ra_<map>\"); he starts at the map's start");
    }
  }
  hero->ResetPlayer(hero->IsBig());
  if (mc && mc->GamePageRef) mc->GamePageRef->HidePausePopup();
  hero->ResetFacingDirect();
  if (mc) mc->LengMove = 0;
  const float heroX = t.Position().x;
  m_map._playerInitPosition.x = heroX;
  if (mc) PlaceCamera({heroX >= mc->Cam_Width ? heroX + kCameraAhead : mc->Cam_Width, m_map._playerInitPosition.y, 0});
}

}  // namespace lumbro
