// The other maps' mode and its load, step by step. The object layers' builders are in
// OtherMapsLoaderLayers.cpp.
#include "game/level/OtherMapsLoader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Renderers.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossScripts.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/level/TemplateNames.h"
#include "game/play/BackgroundController.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {

OtherMapsLoader* OtherMapsLoader::Instance = nullptr;

namespace {
constexpr int kOtherSeconds = 300;
constexpr int kOtherLives = 1;
/// The tile layers are the first three of the document, tried from the front one back.
constexpr size_t kTileLayers = 3;
/// The box pictures: the brick and the used box of one sheet, the question block of the other.
constexpr const char* kBlockSheet = "OtherMapImages/destroyblock_new";
constexpr const char* kBonusSheet = "OtherMapImages/bonusblock";
constexpr size_t kBlockNormal = 0, kBlockUsed = 7, kBonusLook = 0;
/// The camera starts this far above the hero.
constexpr float kCameraAbove = 3.f;
bool IsObjectLayerName(std::string_view name) {
  static constexpr std::string_view kNames[] = {"player",
                                                "physics",
                                                "coins",
                                                "enemies",
                                                "destroyable_blocks",
                                                "bonus_blocks",
                                                "hidden_blocks",
                                                "platform_horizontal",
                                                "platform_vertical",
                                                "platform_vertical_multiple",
                                                "platform_zigzag",
                                                "platform_gravity",
                                                "platform_motor",
                                                "platform_motor_big",
                                                "trap",
                                                "trampoline",
                                                "hidden_bonus_level",
                                                "finish",
                                                "stand_destroy_blocks",
                                                "enemies_obstacles"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

const eng::tiled::Layer* DrawnLayer(const eng::tiled::Map& doc, size_t position) {
  const eng::tiled::Layer& layer = doc.layers[position];
  return layer.type == "tilelayer" ? &layer : nullptr;
}
}  // namespace

OtherMapsLoader::OtherMapsLoader(GameMap& map) : LevelLoader(map, kOtherTileSize, kOtherHalfTile) {}

void OtherMapsLoader::Awake() { Instance = this; }

void OtherMapsLoader::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

namespace {
// The background group the table names for `level`, or -1 where it names none.
int ListedBackground(int level) {
  switch (level) {
    case 8:
    case 9:
    case 11: return 0;
    case 13:
    case 24:
    case 27: return 1;
    case 15:
    case 44:
    case 45:
    case 47:
    case 48:
    case 49: return 2;
    case 10:
    case 20:
    case 40:
    case 80: return 3;
    default: break;
  }
  if ((level >= 50 && level <= 55) || (level >= 64 && level <= 75)) return 3;
  return -1;
}
}  // namespace

int OtherMapsLoader::BackgroundOfLevel(int level) {
  // A map the table leaves out wears the background it has when the series is played in order:
  // that of the nearest map below it with one of its own, the first group below map 8. So a map
  // looks the same whichever map or mode came before it.
  for (int l = std::min(level, 80); l >= 1; --l)  // nothing is listed above map 80
    if (const int background = ListedBackground(l); background >= 0) return background;
  return 0;
}

// ---------------------------------------------------------------- the load

void OtherMapsLoader::LoadOtherMap(int level) {
  BeginLevel(level);
  ResetMap(m_map);
  m_map.LastLoadError.clear();
  m_map._size = TileSize();
  const int background = BackgroundOfLevel(level);
  m_map.SetLevelLook(m_map.TiledMapNumber(), background);
  if (BackgroundController* bg = BackgroundController::Instance) {
    bg->UpdateBackground(background);
    bg->ShowKeep(false);
  }

  std::string text;
  const eng::tiled::Map* parsed = nullptr;
  if (!ReadMap("OtherMaps/level" + std::to_string(level), text) || !(parsed = ParseMap(std::move(text))) ||
      !CheckMap(*parsed) || !SelectSheets(*parsed)) {
    FailLoad();
    return;
  }
  const eng::tiled::Map& doc = *parsed;
  SetBounds(doc);
  CreateTileLayers(doc);
  BuildObjectLayers(doc);
  ReserveMovingRoom();
  PlaceHeroAndCamera();
  ResumeAfterContinue();
}

void OtherMapsLoader::BeginLevel(int level) {
  ManagerController* mc = ManagerController::Instance;
  if (mc) mc->LengMove = 0;
  if (GameKey::Instance) GameKey::Instance->gameObject().SetActive(false);
  // The castle's boss stays off in this mode: its bosses are the "enemies" layer's copies.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  m_map.Level = level;
  if (!mc) return;
  mc->Coin = ReadStoredNumber("ModernCoin");
  mc->Score = 0;
  mc->Live = kOtherLives;
  mc->TimePlay = kOtherSeconds;
  if (GamePage* page = mc->GamePageRef) {
    page->SetTextMap(m_map.Map, m_map.Level);
    if (page->GameoverPopop) page->GameoverPopop->SetActive(false);
  }
  mc->UpdateTopBar();
  mc->StartCountTime();
}

bool OtherMapsLoader::CheckMap(const eng::tiled::Map& doc) {
  const std::string& file = m_currentFile;
  if (doc.layers.size() < kTileLayers)
    return Refuse(file + ": the map has " + std::to_string(doc.layers.size()) +
                  " layers; an other map needs at least three, its tile layers first");
  if (doc.tilesets.empty() || doc.tilesets[0].image.empty())
    return Refuse(file + ": the map's first tile set names no image (its tile sheet, as \"meadow.png\")");
  BuildCount count;
  for (size_t i = 0; i < kTileLayers; ++i) {
    const eng::tiled::Layer* layer = DrawnLayer(doc, i);
    if (!layer) continue;
    if (!layer->hasData) return Refuse(file + ": layer '" + layer->name + "' is a tile layer without tiles (\"data\")");
    if (!CountTiles(count, *layer, NonZeroCells(*layer))) return false;
  }
  for (const auto& layer : doc.layers)
    if (IsObjectLayerName(layer.name) && !CountObjects(count, layer, layer.objects.size())) return false;
  return true;
}

bool OtherMapsLoader::SelectSheets(const eng::tiled::Map& doc) {
  const std::string& file = m_currentFile;
  std::string name = doc.tilesets[0].image;
  if (name.size() > 4 && name.ends_with(".png")) name.resize(name.size() - 4);
  const std::string path = "OtherMaps/" + name;
  // The name comes from the map: it must not lead outside the asset folder.
  if (const char* why = eng::AssetStore::UnsafeReason(path))
    return Refuse(file + ": tile sheet \"" + doc.tilesets[0].image + "\" refused: " + why +
                  " (the image must be a plain file name beside the other maps)");
  eng::AssetStore* assets = eng::AssetStore::Instance();
  // Looked for first, so that a sheet the map names wrongly is this one line, not the store's too.
  const std::optional<std::string> png = assets ? assets->Resolve(path, ".png") : std::nullopt;
  if (!png || !std::filesystem::exists(*png)) return Refuse(file + ": tile sheet " + path + " not found");
  const eng::SpriteSheet* tiles = assets->LoadSheet(path);
  if (!tiles) return Refuse(file + ": tile sheet " + path + " cannot be read");
  const eng::SpriteSheet* blocks = assets->LoadSheet(kBlockSheet);
  const eng::SpriteSheet* bonus = assets->LoadSheet(kBonusSheet);
  if (!blocks || blocks->sprites.size() <= kBlockUsed)
    return Refuse(file + ": the box sheet " + kBlockSheet + " needs at least " + std::to_string(kBlockUsed + 1) +
                  " sprites" + (blocks ? "" : ", and is missing"));
  if (!bonus || bonus->sprites.size() <= kBonusLook)
    return Refuse(file + ": the box sheet " + kBonusSheet + " is missing or empty");
  const size_t count = tiles->sprites.size();
  for (size_t i = 0; i < kTileLayers; ++i) {
    const eng::tiled::Layer* layer = DrawnLayer(doc, i);
    if (!layer) continue;
    for (size_t k = 0; k < layer->data.size(); ++k)
      if (static_cast<size_t>(layer->data[k]) > count)
        return Refuse(file + ": layer '" + layer->name + "', index " + std::to_string(k) + ": tile " +
                      std::to_string(layer->data[k]) + " is beyond the tile sheet " + path + " (" +
                      std::to_string(count) + " sprites)");
  }
  m_map.ImgTiles = tiles;
  m_map.ImgBoxNormal = &blocks->sprites[kBlockNormal];
  m_map.ImgBoxActived = &blocks->sprites[kBlockUsed];
  m_map.ImgWhatBox = &bonus->sprites[kBonusLook];
  return true;
}

void OtherMapsLoader::CreateTileLayers(const eng::tiled::Map& doc) {
  // From the front layer back: the first drawn is in front, each further one a step behind.
  int order = 0;
  for (size_t i = kTileLayers; i-- > 0;) {
    if (const eng::tiled::Layer* layer = DrawnLayer(doc, i)) CreateOtherMap(layer->data, order--);
  }
}

void OtherMapsLoader::CreateOtherMap(const std::vector<int32_t>& map, int order) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(Templates::TilePrefab) || !m_map.ImgTiles) return;
  const size_t count = CellCount();
  const size_t sprites = m_map.ImgTiles->sprites.size();
  for (size_t i = 0; i < count && i < map.size(); ++i) {
    const int g = map[i];
    if (g <= 0 || static_cast<size_t>(g) > sprites) continue;  // checked before the build
    eng::GameObject& tile = pool.Spawn(Templates::TilePrefab, m_map.GameMapTransform, CellPosition(i), false);
    if (auto* sr = tile.GetComponent<eng::SpriteRenderer>()) {
      sr->SetSprite(&m_map.ImgTiles->sprites[static_cast<size_t>(g - 1)]);
      sr->sortingOrder = order;
    }
  }
}

void OtherMapsLoader::PlaceHeroAndCamera() {
  eng::Transform* t = ShowHero();
  if (!t) return;
  const eng::Vec2 start = m_map._playerInitPosition;
  t->SetPosition({start.x, start.y, 0});
  PlayerController::Instance->ResetPlayer(false);
  PlaceCamera({start.x, start.y + kCameraAbove, -10});
}

void OtherMapsLoader::ResumeAfterContinue() {
  // The long protection: in this mode a continue comes after the only life is gone.
  if (PlayerController* hero = TakeContinue()) hero->BigProtect();
}

bool OtherMapsLoader::FailLoad() {
  eng::Log::Error(m_map.LastLoadError);
  TakeContinue();  // a continue granted for this level is spent: the level is not there
  PlaceHeroAndCamera();
  ShowLoadError();
  return false;
}

}  // namespace lumbro
