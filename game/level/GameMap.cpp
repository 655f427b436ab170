#include "game/level/GameMap.h"

#include <cstdio>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossScripts.h"
#include "game/hero/PlayerController.h"
#include "game/hero/TienProtect.h"
#include "game/items/BasicItem.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/Pipe.h"
#include "game/play/BackgroundController.h"
#include "game/play/ManagerController.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/GamePage.h"
#include "game/ui/LevelGridPage.h"
#include "game/ui/PageManager.h"

namespace lumbro {

GameMap* GameMap::Instance = nullptr;

namespace {
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool ContainsAny(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (Contains(s, p)) return true;
  return false;
}
// Item numbers with a template of their own; every other number is a plain block.
struct ItemTemplate {
  int number;
  std::string GameMap::*field;
};
const ItemTemplate kItemTemplates[] = {
    {7, &GameMap::CoinBox},       {17, &GameMap::CoinBoxHidden},     {24, &GameMap::Loxo},
    {26, &GameMap::CoinPrefabs},  {32, &GameMap::BarUpDown},         {33, &GameMap::Gun},
    {34, &GameMap::FireUpDown},   {36, &GameMap::HiddenCoinBox},     {37, &GameMap::MushroomLiveHiddenNormalBox},
    {38, &GameMap::MushroomBox},  {40, &GameMap::StarBox},           {41, &GameMap::LimitMonster},
    {42, &GameMap::LimitMonster}, {43, &GameMap::BayChong},          {46, &GameMap::MushroomLiveHiddenBox},
    {48, &GameMap::GunBullet2},   {50, &GameMap::MushroomHiddenBox}, {58, &GameMap::FireRotate},
};
// Numbers that place nothing: the empty marker (29).
bool IsSpecialItem(int n) { return n == 29; }
const ItemTemplate* FindItemTemplate(int n) {
  for (const auto& t : kItemTemplates)
    if (t.number == n) return &t;
  return nullptr;
}
}  // namespace

void GameMap::Awake() {
  Instance = this;
  GameMapTransform = &transform();
  eng::ObjectPool& pool = Pool();
  for (const std::string& name : pool.Registry().Names("Prefabs")) pool.CreatePool(name, 2);
}

void GameMap::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

eng::ObjectPool& GameMap::Pool() { return eng::ObjectPool::In(scene()); }

// ---------------------------------------------------------------- modes

void GameMap::Play() {
  if (IsHoanTat) {
    IsHoanTat = false;
    // The series is over: the mode page takes over.
    eng::Log::Info("series finished");
    if (PageManager::Instance) PageManager::Instance->ShowPage("ModePage", false);
    return;
  }
  scene().time().timeScale = 1;
  PlayerController* hero = PlayerController::Instance;
  switch (Mode) {
    case kModeClassic:
      if (hero) hero->ResetPlayer(hero->IsBig());
      LoadMap1(Map, Level);
      break;
    case kModeTroll:
      if (hero) hero->ResetPlayer(false);
      LoadTrollMap();
      break;
    case kModeOther:
      if (hero) hero->ResetPlayer(false);
      LoadOtherMap(Level);
      break;
    default: break;
  }
}

void GameMap::NextLevel() {
  Level += 1;
  switch (Mode) {
    case kModeOther:
      SelectOtherLevel::UpdateMaxLevelPlayed(Level);
      if (Level >= 81) IsHoanTat = true;
      break;
    case kModeTroll:
      SelectTrollLevel::UpdateMaxLevelPlayed(Level);
      if (Level >= NumOfTrollMap) IsHoanTat = true;
      break;
    case kModeClassic:
      if (Level > 4) {
        Level = 1;
        Map += 1;
        if (Map > 8) {
          IsHoanTat = true;
          Map = 1;
        }
      }
      break;
    default: break;
  }
}

void GameMap::SelectSheet(int sheet) {
  char path[32];
  std::snprintf(path, sizeof path, "Maps/map%d", sheet);
  eng::AssetStore* assets = eng::AssetStore::Instance();
  ImgTiles = assets ? assets->LoadSheet(path) : nullptr;
  const bool usable = ImgTiles && ImgTiles->Count() >= 7;
  if (ImgTiles && !usable) eng::Log::Error(std::string(path) + ": a tile sheet needs at least 7 sprites");
  ImgBoxActived = usable ? &ImgTiles->sprites[5] : nullptr;
  ImgBoxNormal = usable ? &ImgTiles->sprites[4] : nullptr;
  ImgWhatBox = usable ? &ImgTiles->sprites[6] : nullptr;
}

void GameMap::LoadMap1(int map, int level) {
  Map = map;
  Level = level;
  ManagerController* mc = ManagerController::Instance;
  if (mc) {
    mc->LoadInfor();  // the asset below follows the arguments, not what was just read
    Map = map;
    Level = level;
    mc->TimePlay = 300;
    mc->UpdateTopBar();
  }
  LoadBackground();
  if (BackgroundController::Instance) BackgroundController::Instance->UpdateBackground(background);
  SelectSheet(tiledMap);
  char path[48];
  std::snprintf(path, sizeof path, "Maps/level%d_%d", map, level);
  Load(path);
  ResumeAfterContinue();
}

void GameMap::ResumeAfterContinue() {
  if (!ContinuePage::Watched) return;
  ContinuePage::Watched = false;
  PlayerController* hero = PlayerController::Instance;
  if (!hero || !ManagerController::Instance) return;
  hero->PlayerTransform->SetPosition(ManagerController::Instance->CheckPoint);
  hero->SmallProtect();
}

void GameMap::LoadTrollMap() {
  ManagerController* mc = ManagerController::Instance;
  eng::Preferences& prefs = *eng::Preferences::Instance();
  if (mc) {
    mc->Live = prefs.GetInt("TrollLive" + std::to_string(Level), 0);
    mc->Coin = prefs.GetInt("TrollCoin", 0);
    mc->Score = 0;
    mc->UpdateTopBar();
    mc->TimePlay = 500;
    if (mc->GamePageRef) mc->GamePageRef->SetTimePlay(500);
  }
  int sheet = 0;
  switch (Level) {
    case 1:
      sheet = 1;
      background = 0;
      break;
    case 2:
      sheet = 2;
      background = 1;
      break;
    case 3:
      sheet = 3;
      background = 2;
      break;
    case 4:
      sheet = 4;
      background = 3;
      break;
    default:
      sheet = scene().random().Range(1, 5);
      background = scene().random().Range(0, 4);
      break;
  }
  tiledMap = sheet;
  SelectSheet(sheet);
  if (BackgroundController::Instance) BackgroundController::Instance->UpdateBackground(background);
  if (PlayerController* hero = PlayerController::Instance) hero->ReadyForLoad(false);
  Load("Maps/level100_" + std::to_string(Level));
  ResumeAfterContinue();
}

void GameMap::LoadOtherMap(int level) {
  Mode = kModeOther;
  Level = level;
  LastLoadError = "Err: other map " + std::to_string(level) + ": the other-maps mode is not in this build yet";
  eng::Log::Error(LastLoadError);
  if (ManagerController::Instance && ManagerController::Instance->GamePageRef)
    ManagerController::Instance->GamePageRef->ShowLoadError(LastLoadError);
}

void GameMap::LoadBackground() {
  const std::string key = std::to_string(Map) + std::to_string(Level);
  if (ContainsAny(key, {"11", "21", "22", "31", "32", "41", "52", "61", "62", "71", "72", "81", "82", "83", "51"}))
    tiledMap = 1;
  else if (Contains(key, "12") || Contains(key, "42"))
    tiledMap = 2;
  else if (ContainsAny(key, {"13", "23", "33", "43", "53", "63", "73"}))
    tiledMap = 3;
  if (ContainsAny(key, {"11", "21", "22", "41", "51", "52", "71", "72", "81", "82", "83"}))
    background = 0;
  else if (ContainsAny(key, {"31", "12", "32", "42", "61", "62"}))
    background = 1;
  else if (ContainsAny(key, {"13", "23", "33", "43", "53", "63", "73"}))
    background = 2;
}

// ---------------------------------------------------------------- clearing

void GameMap::ResetMap() {
  // The pole and the key are the scene's own: hidden here, shown again by a map that has them.
  if (Finish::Instance) Finish::Instance->gameObject().SetActive(false);
  if (GameKey::Instance) GameKey::Instance->gameObject().SetActive(false);
  // So is the castle's boss: a map without a monster layer must not keep the last one hopping.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  // A pipe walk or the slide down the pole must not go on moving the hero in the next level.
  if (PlayerController::Instance) PlayerController::Instance->StopScriptedWalks();
  // Last child first: recycling from the back keeps clearing linear in the object count.
  Pool().RecycleChildren(*GameMapTransform);
}

// ---------------------------------------------------------------- loading

bool GameMap::Validate(const eng::tiled::Map& doc, const std::string& fileName, std::string& error) const {
  const int sprites = ImgTiles ? ImgTiles->Count() : 0;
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
  return true;
}

bool GameMap::Load(const std::string& fileName) {
  _size = kClassicTileSize;
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->SetTextMap(Map, Level);
  if (mc) mc->StartCountTime();
  ResetMap();
  LastLoadError.clear();

  std::optional<std::string> text;
  std::string shownName = fileName;
  m_currentFile = MapFileOverride.empty() ? fileName : MapFileOverride;
  if (!MapFileOverride.empty()) {
    shownName = MapFileOverride;
    text = eng::AssetStore::ReadFile(MapFileOverride);
  } else if (eng::AssetStore* assets = eng::AssetStore::Instance()) {
    text = assets->LoadText(fileName);
  }
  eng::tiled::Map doc;
  if (!text) {
    LastLoadError = "Err: map " + shownName + " not found";
  } else {
    eng::tiled::ParseError parseError;
    if (!eng::tiled::Parse(*text, shownName, doc, parseError))
      LastLoadError = "Err: " + parseError.message;
    else if (std::string why; !Validate(doc, shownName, why))
      LastLoadError = "Err: " + why;
  }
  if (!LastLoadError.empty()) {
    eng::Log::Error(LastLoadError);
    PlaceHeroAndCamera();
    // A player must never be left in an empty level with no way out: the end panel says what
    // went wrong and offers the way home.
    if (ManagerController::Instance && ManagerController::Instance->GamePageRef)
      ManagerController::Instance->GamePageRef->ShowLoadError(LastLoadError);
    return false;
  }

  Width = doc.width;
  Height = doc.height;
  if (mc && mc->GameCamera) {
    const float half = mc->GameCamera->orthographicSize;
    const float a = mc->GameCamera->aspect * half;
    mc->MinX = a - _size * 0.5f;
    mc->MaxX = _size * static_cast<float>(Width) - mc->MinX - _size;
    mc->MinY = half - _size * static_cast<float>(Height) + _size * 0.5f;
    mc->MaxY = 0;
  }
  PlaceBottomZone();
  PipesIn.clear();  // a map without pipes must not keep the last map's
  PipesOut.clear();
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

  // Room in the render index for what moves about the level (a margin for pickups leaving it).
  eng::RenderSystem::In(scene()).ReserveHeadroom(16, -30.f, static_cast<float>(Width) * _size + 30.f);
  PlayerController* hero = PlayerController::Instance;
  const eng::RaycastHit2D hit =
      eng::Physics2D::Raycast(_playerInitPosition, {0, -1}, 100.f, hero ? hero->GroundMask : GroundMask);
  if (hero) hero->PlayerTransform->SetPosition({_playerInitPosition.x, _playerInitPosition.y, 0});
  if (hit) _playerInitPosition.y = hit.point.y + 4.f;
  if (mc && mc->GameCameraTransform) mc->GameCameraTransform->SetPosition({mc->Cam_Width, _playerInitPosition.y, 0});
  PlaceHeroAndCamera();
  return true;
}

void GameMap::PlaceHeroAndCamera() {
  PlayerController* hero = PlayerController::Instance;
  ManagerController* mc = ManagerController::Instance;
  if (!hero) return;
  eng::Transform& t = *hero->PlayerTransform;
  t.gameObject().SetActive(true);
  t.SetParent(nullptr);
  if (IsComeBack) {
    IsComeBack = false;
    // A map that failed to load keeps the last map's (recycled) pipes in the lists: not those.
    if (LastLoadError.empty() && !PipesOut.empty()) {
      const eng::Vec3 exit = PipesOut.front()->transform().Position();
      t.SetPosition({exit.x, exit.y, 0});
      if (mc && mc->GameCameraTransform) mc->GameCameraTransform->SetPosition({exit.x, 0, -10});
    } else if (LastLoadError.empty()) {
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
  _playerInitPosition.x = heroX;
  if (mc && mc->GameCameraTransform) {
    const float x = heroX >= mc->Cam_Width ? heroX + 3.f : mc->Cam_Width;
    mc->GameCameraTransform->SetPosition({x, _playerInitPosition.y, 0});
  }
}

void GameMap::PlaceBottomZone() {
  if (!BottomZone) return;
  // Just below the bottom row, as wide as the map and then some: falling into a gap ends there.
  const float width = static_cast<float>(Width) * _size + 20.f;
  BottomZone->SetPosition({static_cast<float>(Width) * _size * 0.5f, -static_cast<float>(Height) * _size - 0.7f, 0});
  if (auto* box = BottomZone->gameObject().GetComponent<eng::BoxCollider2D>()) box->SetSize({width, 1.f});
}

eng::GameObject* GameMap::SpawnUnderRoot(const std::string& templateName, eng::Vec3 localPosition) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(templateName)) return nullptr;
  return &pool.Spawn(templateName, GameMapTransform, localPosition, false);
}

void GameMap::CreateMap(const std::vector<int32_t>& map, bool isBg) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(TilePrefab)) return;
  const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  for (size_t i = 0; i < count && i < map.size(); ++i) {
    const int g = map[i];
    if (g == 0) continue;
    const int r = static_cast<int>(i / static_cast<size_t>(Width)),
              c = static_cast<int>(i % static_cast<size_t>(Width));
    eng::GameObject& tile = pool.Spawn(TilePrefab, GameMapTransform, {c * _size, -r * _size, isBg ? 1.f : 0.f}, false);
    if (auto* sr = tile.GetComponent<eng::SpriteRenderer>())
      sr->SetSprite(&ImgTiles->sprites[static_cast<size_t>(g - 1)]);
  }
}

void GameMap::CreateCollider(const eng::tiled::Layer& layer) {
  std::vector<eng::Vec2> points;
  for (const auto& object : layer.objects) {
    if (!object.hasPolygon) continue;
    eng::GameObject* go = SpawnUnderRoot(ColliderPrefab, {static_cast<float>(object.x / 100.0) - 0.28f,
                                                          0.28f - static_cast<float>(object.y / 100.0), 0});
    if (!go) return;
    go->SetName("polygon");
    go->SetLayer(Layers::Ground);
    go->SetTag(std::string(Tags::Ground));
    points.clear();
    for (const auto& p : object.polygon) points.push_back({p.x / 100.f, -p.y / 100.f});
    if (auto* poly = go->GetComponent<eng::PolygonCollider2D>()) poly->SetPoints(points);
  }
}

void GameMap::CreateItem(const std::vector<int32_t>& itemdata) {
  eng::ObjectPool& pool = Pool();
  const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  for (size_t i = 0; i < count && i < itemdata.size(); ++i) {
    const int n = itemdata[i];
    if (n == 0) continue;
    const int r = static_cast<int>(i / static_cast<size_t>(Width)),
              c = static_cast<int>(i % static_cast<size_t>(Width));
    const eng::Vec3 p{c * _size, -r * _size, 0};
    if (n == 45) {
      _playerInitPosition = {p.x, p.y};
      continue;
    }
    if (n == 31 || n == 62) {
      PlaceSceneExit(n, i, n == 31 ? eng::Vec3{p.x, p.y - 0.84f, 0} : p);
      continue;
    }
    if (IsSpecialItem(n)) continue;
    if (const ItemTemplate* t = FindItemTemplate(n)) {
      const std::string& name = this->*(t->field);
      if (!pool.Registry().Find(name)) {
        SkipCell("Item", i, n, "has no template in this game yet");
        continue;
      }
      // A gun bullet (48) belongs outside the map root, leaving by its own logic; until the guns
      // bring that logic, it stays under the root so the level reset collects it.
      const eng::Vec3 at = n == 34 ? eng::Vec3{p.x, p.y - 1.8f, p.z} : p;  // the leaping fire starts below
      eng::GameObject& go = pool.Spawn(name, nullptr, at, true);
      if (auto* sr = go.GetComponent<eng::SpriteRenderer>()) {
        if (n == 7 || n == 38)
          sr->SetSprite(ImgWhatBox);
        else if (n == 36 || n == 37 || n == 40 || n == 50)
          sr->SetSprite(ImgBoxNormal);
      }
      if (auto* item = go.GetComponent<BasicItem>()) item->InitBox();
      go.transform().SetParent(GameMapTransform, true);
      continue;
    }
    if (!ImgTiles || n > ImgTiles->Count()) {
      SkipCell("Item", i, n, "is beyond the tile sheet");
      continue;
    }
    eng::GameObject* block = SpawnUnderRoot(BlockPrefabs, p);
    if (!block) continue;
    if (auto* sr = block->GetComponent<eng::SpriteRenderer>())
      sr->SetSprite(&ImgTiles->sprites[static_cast<size_t>(n - 1)]);
    block->SetName(std::to_string(n));
    if (auto* item = block->GetComponent<BasicItem>()) item->InitBox();
  }
}

void GameMap::PlaceSceneExit(int n, size_t index, eng::Vec3 position) {
  // Not pooled and not under the map root: the scene's one pole and one key, moved here. The
  // map root sits at the origin, so the cell's position is its world position.
  eng::Component* exit = n == 31 ? static_cast<eng::Component*>(Finish::Instance) : GameKey::Instance;
  if (!exit) {
    SkipCell("Item", index, n,
             n == 31 ? "needs the scene's finish pole, which is missing" : "needs the scene's key, which is missing");
    return;
  }
  exit->transform().SetPosition(position);
  exit->gameObject().SetActive(true);
}

void GameMap::SkipCell(const char* layer, size_t index, int number, const char* why) const {
  eng::Log::Warning(m_currentFile + ": layer '" + layer + "', index " + std::to_string(index) + ": number " +
                    std::to_string(number) + " " + why + "; skipped");
}

void GameMap::CreateHitGroundEffect(float x, float y) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(HitGroundEffect) || !PlayerController::Instance) return;
  eng::GameObject& fx = pool.Spawn(HitGroundEffect, nullptr, {x, y, 0}, true);
  fx.transform().SetParent(PlayerController::Instance->PlayerTransform, true);
}

}  // namespace lumbro
