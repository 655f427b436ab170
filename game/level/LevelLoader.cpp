#include "game/level/LevelLoader.h"

#include <optional>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/enemies/BossScripts.h"
#include "game/enemies/Monster9.h"
#include "game/hero/PlayerController.h"
#include "game/level/Finish.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/level/TemplateNames.h"
#include "game/play/ManagerController.h"
#include "game/ui/ContinuePage.h"
#include "game/ui/GamePage.h"

namespace lumbro {

namespace {
constexpr int kPoolCopies = 2;
constexpr double kPixelsPerUnitD = kPixelsPerUnit;
/// Warnings of one kind in one layer that are logged before the rest are only counted.
constexpr size_t kWarningRepeats = 3;

/// The kind of a warning: its text with every number as "#" and every quoted value as '*'.
std::string KindOf(std::string_view what) {
  std::string kind;
  for (size_t i = 0; i < what.size(); ++i) {
    const char ch = what[i];
    if (ch >= '0' && ch <= '9') {
      while (i + 1 < what.size() && ((what[i + 1] >= '0' && what[i + 1] <= '9') || what[i + 1] == '.')) ++i;
      kind += '#';
    } else if (ch == '\'' || ch == '"') {
      const size_t end = what.find(ch, i + 1);
      if (end == std::string_view::npos) {
        kind += what.substr(i);
        break;
      }
      kind += ch;
      kind += '*';
      kind += ch;
      i = end;
    } else {
      kind += ch;
    }
  }
  return kind;
}
}  // namespace

void LevelLoader::CreatePools(eng::ObjectPool& pool) {
  for (const std::string& name : pool.Registry().Names("Prefabs")) pool.CreatePool(name, kPoolCopies);
}

void LevelLoader::ResetMap(GameMap& map) {
  // The pole and the key are the scene's own: hidden here, shown again by a map that has them.
  if (Finish::Instance) Finish::Instance->gameObject().SetActive(false);
  if (GameKey::Instance) GameKey::Instance->gameObject().SetActive(false);
  // So is the castle's boss: a map without a monster layer must not keep the last one hopping.
  if (BossScripts::Instance) BossScripts::Instance->gameObject().SetActive(false);
  // And the flyer that drops walkers: a map that wants it asks again.
  if (Monster9::Instance) Monster9::Instance->DeactiveMonster();
  // A pipe walk or the slide down the pole must not go on moving the hero in the next level.
  if (PlayerController::Instance) PlayerController::Instance->StopScriptedWalks();
  // Last child first: recycling from the back keeps clearing linear in the object count.
  eng::ObjectPool::In(map.scene()).RecycleChildren(*map.GameMapTransform);
  // The placed gun bullets that no view reached would otherwise wait there for ever.
  if (map.WorldObjects) eng::ObjectPool::In(map.scene()).RecycleChildren(*map.WorldObjects);
}

eng::ObjectPool& LevelLoader::Pool() { return eng::ObjectPool::In(scene()); }

eng::GameObject* LevelLoader::SpawnUnderRoot(std::string_view templateName, eng::Vec3 localPosition) {
  eng::ObjectPool& pool = Pool();
  if (!pool.Registry().Find(templateName)) return nullptr;
  return &pool.Spawn(templateName, m_map.GameMapTransform, localPosition, false);
}

size_t LevelLoader::CellCount() const { return static_cast<size_t>(m_map.Width) * static_cast<size_t>(m_map.Height); }

eng::Vec3 LevelLoader::CellPosition(size_t index) const {
  const size_t width = static_cast<size_t>(m_map.Width);
  const int r = static_cast<int>(index / width), c = static_cast<int>(index % width);
  return {c * m_map._size, -r * m_map._size, 0};
}

eng::Vec2 LevelLoader::ObjectPosition(const eng::tiled::Object& object) const {
  const float half = static_cast<float>(m_halfTile);
  return {static_cast<float>(object.x / kPixelsPerUnitD) - half, half - static_cast<float>(object.y / kPixelsPerUnitD)};
}

eng::Vec3 LevelLoader::BoxCentre(const eng::tiled::Object& o) const {
  // Box objects are placed by their top left corner.
  return {static_cast<float>(o.x / kPixelsPerUnitD - m_halfTile + o.width / (2 * kPixelsPerUnitD)),
          static_cast<float>(m_halfTile - o.y / kPixelsPerUnitD - o.height / (2 * kPixelsPerUnitD)), 0};
}

eng::Vec2 LevelLoader::BoxSize(const eng::tiled::Object& o) const {
  return {static_cast<float>(o.width / kPixelsPerUnitD), static_cast<float>(o.height / kPixelsPerUnitD)};
}

bool LevelLoader::ReadMap(const std::string& assetName, std::string& text) {
  const std::string& file = m_map.MapFileOverride;
  m_currentFile = file.empty() ? assetName : file;
  std::optional<std::string> found;
  std::string why = "does not exist";
  if (!file.empty())
    found = eng::AssetStore::ReadFile(file, eng::AssetStore::kMaxTextBytes, &why);
  else if (eng::AssetStore* assets = eng::AssetStore::Instance())
    found = assets->LoadText(assetName, &why);
  if (!found) return Refuse("map " + m_currentFile + " " + why);
  text = std::move(*found);
  return true;
}

std::string LevelLoader::CheckWithoutBuilding(const std::string& path,
                                              const std::function<bool(const eng::tiled::Map&)>& check) {
  const std::string keptError = m_map.LastLoadError, keptFile = m_currentFile, keptOverride = m_map.MapFileOverride;
  m_map.MapFileOverride = path;
  m_map.LastLoadError.clear();
  std::string text;
  const eng::tiled::Map* doc = nullptr;
  const bool loads = ReadMap(path, text) && (doc = ParseMap(std::move(text))) && check(*doc);
  std::string why = loads ? std::string() : m_map.LastLoadError;
  m_map.LastLoadError = keptError;
  m_currentFile = keptFile;
  m_map.MapFileOverride = keptOverride;
  return why;
}

const eng::tiled::Map* LevelLoader::ParseMap(std::string text) {
  if (m_parsedValid && m_parsedFile == m_currentFile && m_parsedText == text) return &m_parsed;
  m_parsedValid = false;
  m_parsed = eng::tiled::Map{};
  eng::tiled::ParseError parseError;
  if (!eng::tiled::Parse(text, m_currentFile, m_parsed, parseError)) {
    Refuse(parseError.message);
    return nullptr;
  }
  m_parsedText = std::move(text);
  m_parsedFile = m_currentFile;
  m_parsedValid = true;
  return &m_parsed;
}

bool LevelLoader::Refuse(const std::string& why) {
  // The log marks the line as an error already; the panel needs no mark either.
  m_map.LastLoadError = why;
  return false;
}

void LevelLoader::SetBounds(const eng::tiled::Map& doc) {
  m_map.Width = doc.width;
  m_map.Height = doc.height;
  const float size = m_map._size;
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GameCamera) {
    // At MinX the view's left edge is the outer edge of the first column, at MaxX its right edge
    // that of the last column, at MinY its lower edge the lower edge of the bottom row.
    const float half = mc->GameCamera->orthographicSize;
    const float a = mc->GameCamera->aspect * half;
    mc->MinX = a - size * 0.5f;
    mc->MaxX = size * static_cast<float>(m_map.Width) - mc->MinX - size;
    mc->MinY = half - size * static_cast<float>(m_map.Height) + size * 0.5f;
    mc->MaxY = 0;
  }
  PlaceBottomZone();
}

void LevelLoader::PlaceBottomZone() {
  eng::Transform* zone = m_map.BottomZone;
  if (!zone) return;
  // Just below the bottom row, as wide as the map and then some: falling into a gap ends there.
  const float size = m_map._size;
  const float width = static_cast<float>(m_map.Width) * size + 20.f;
  zone->SetPosition(
      {static_cast<float>(m_map.Width) * size * 0.5f, -static_cast<float>(m_map.Height) * size - 0.7f, 0});
  if (auto* box = zone->gameObject().GetComponent<eng::BoxCollider2D>()) box->SetSize({width, 1.f});
}

eng::Transform* LevelLoader::ShowHero() {
  PlayerController* hero = PlayerController::Instance;
  if (!hero) return nullptr;
  eng::Transform& t = *hero->PlayerTransform;
  t.gameObject().SetActive(true);
  t.SetParent(nullptr);
  return &t;
}

void LevelLoader::PlaceCamera(eng::Vec3 position) {
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GameCameraTransform) mc->GameCameraTransform->SetPosition(position);
}

void LevelLoader::ReserveMovingRoom() {
  eng::RenderSystem::In(scene()).ReserveHeadroom(16, -30.f, static_cast<float>(m_map.Width) * m_map._size + 30.f);
}

PlayerController* LevelLoader::TakeContinue() {
  PlayerController* hero = PlayerController::Instance;
  if (!ContinuePage::Watched) {
    // A new level: until the first sample, a continue brings him back where he starts, never to
    // a spot of the last level.
    if (hero && ManagerController::Instance) ManagerController::Instance->CheckPoint = hero->PlayerTransform->Position();
    return nullptr;
  }
  ContinuePage::Watched = false;
  if (!hero || !ManagerController::Instance) return nullptr;
  hero->PlayerTransform->SetPosition(ManagerController::Instance->CheckPoint);
  return hero;
}

void LevelLoader::FitBoxToTile(eng::GameObject& box) const {
  if (auto* collider = box.GetComponent<eng::BoxCollider2D>()) collider->SetSize({m_tileSize, m_tileSize});
}

bool LevelLoader::IsTileBox(std::string_view templateName) {
  for (std::string_view box : {Templates::BlockPrefabs, Templates::CoinBox, Templates::MushroomBox, Templates::StarBox,
                               Templates::CoinBoxHidden, Templates::MushroomHiddenBox})
    if (templateName == box) return true;
  return false;
}

void LevelLoader::ShowLoadError() {
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->ShowLoadError(m_map.LastLoadError);
}

void LevelLoader::SkipCell(const char* layer, size_t index, int number, const char* why) const {
  WarnRepeated(layer, m_currentFile + ": layer '" + layer + "', index " + std::to_string(index) + ": ",
               "number " + std::to_string(number) + " " + why + "; skipped");
}

void LevelLoader::WarnRepeated(std::string_view layer, const std::string& where, const std::string& what) const {
  std::string kind = KindOf(what);
  std::string key = std::string(layer) + '\0' + kind;
  Repeats& r = m_repeats.try_emplace(std::move(key), Repeats{std::string(layer), std::move(kind), 0}).first->second;
  if (++r.seen <= kWarningRepeats) eng::Log::Warning(where + what);
}

void LevelLoader::FlushWarnings() const {
  for (const auto& [key, r] : m_repeats)
    if (r.seen > kWarningRepeats)
      eng::Log::Warning(m_currentFile + ": layer '" + r.layer + "': " + std::to_string(r.seen - kWarningRepeats) +
                        " more warnings like these not shown (" + r.kind + ")");
  m_repeats.clear();
}

size_t LevelLoader::NonZeroCells(const eng::tiled::Layer& layer) {
  size_t n = 0;
  for (const int32_t g : layer.data) n += g != 0;
  return n;
}

bool LevelLoader::CountTiles(BuildCount& count, const eng::tiled::Layer& layer, size_t tiles) {
  count.tiles += tiles;
  if (count.tiles <= kMaxTiles) return true;
  return Refuse(m_currentFile + ": layer '" + layer.name + "' " +
                (tiles == count.tiles ? "holds " + std::to_string(tiles) + " tiles"
                                      : "brings the level to " + std::to_string(count.tiles) + " tiles") +
                "; a level draws at most " + std::to_string(kMaxTiles));
}

bool LevelLoader::CountObjects(BuildCount& count, const eng::tiled::Layer& layer, size_t objects) {
  count.objects += objects;
  if (count.objects <= kMaxObjects) return true;
  return Refuse(
      m_currentFile + ": layer '" + layer.name + "' " +
      (objects == count.objects ? "holds " + std::to_string(objects) + " things to build"
                                : "brings the level to " + std::to_string(count.objects) + " things to build") +
      "; a level builds at most " + std::to_string(kMaxObjects) + " (cells of its number layers and objects)");
}

bool LevelLoader::CountPolygon(BuildCount& count, const eng::tiled::Layer& layer, size_t index, size_t points) {
  if (points > kMaxPolygonPoints)
    return Refuse(ObjectWhere(layer, index) + "a polygon of " + std::to_string(points) +
                  " points; a ground polygon has at most " + std::to_string(kMaxPolygonPoints) + " (split it)");
  count.polygonPoints += points;
  if (count.polygonPoints <= kMaxLevelPolygonPoints) return true;
  return Refuse(ObjectWhere(layer, index) + "this polygon brings the level's ground polygons to " +
                std::to_string(count.polygonPoints) + " points; a level has at most " +
                std::to_string(kMaxLevelPolygonPoints));
}

std::string LevelLoader::ObjectWhere(const eng::tiled::Layer& layer, size_t index) const {
  return m_currentFile + ": layer '" + layer.name + "', object " + std::to_string(index) + ": ";
}

}  // namespace lumbro
