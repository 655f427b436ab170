// The builders of the other maps' object layers, chosen by the layer's name. Each object is
// checked where it is read: one outside the map, a box without a sensible size, a property
// that is not text, a kind this game does not know gives one warning and is left out; the
// rest of the map is built.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderers.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Monster6.h"
#include "game/hero/PlayerController.h"
#include "game/items/BasicItem.h"
#include "game/level/Finish.h"
#include "game/level/GameMap.h"
#include "game/level/OtherMapPipe.h"
#include "game/level/OtherMapsLoader.h"

#include "game/enemies/Monster6.h"
#include "game/level/TemplateNames.h"
#include "game/platforms/Motor.h"
#include "game/platforms/platform_base.h"
#include "game/platforms/platform_gravity.h"
#include "game/platforms/platform_zigzag.h"
#include "game/platforms/stand_destroy_block.h"
#include "game/play/ManagerController.h"
#include "game/ui/GamePage.h"

namespace lumbro {
namespace {

/// Objects may stand this far outside the map (in map pixels), no further: a position or size
/// beyond it is a mistake of the map, and would put the physics far out of its range.
constexpr double kOutsideMargin = 16 * 32;

/// The local scale of the worms of these maps.
constexpr float kWormScale = 1.2f;
/// The plant stands in its pipe, this far from the point.
constexpr eng::Vec3 kCactusOffset = {-0.28f, 0.84f, 0};

/// Paths of the swinging platforms, units: the horizontal template's, the two the property "1"
/// chooses, and the motor platform's to either side.
constexpr float kHorizontalRadius = 3.f, kPathOf12 = 4.f, kPathOf14 = 2.8f, kMotorRadius = 2.f;

}  // namespace

using Layer = eng::tiled::Layer;
using Object = eng::tiled::Object;
using Builder = void (OtherMapsLoader::*)(const Layer&);

// Walks the layers in document order and hands each to the builder whose name matches exactly; a
// layer with any other name is passed over in silence. Two layers of the same name are both built,
// in turn. The same names stand in IsObjectLayerName, by which CheckMap counts objects before the
// build, so a layer kind added here must be added there too.
void OtherMapsLoader::BuildObjectLayers(const eng::tiled::Map& doc) {
  static constexpr struct {
    std::string_view name;
    Builder build;
  } kBuilders[] = {
      {"player", &OtherMapsLoader::SetPlayerPosition},
      {"physics", &OtherMapsLoader::CreateBoxCollider},
      {"coins", &OtherMapsLoader::CreateCoinOtherMap},
      {"enemies", &OtherMapsLoader::CreateMonsterOtherMap},
      {"destroyable_blocks", &OtherMapsLoader::CreateDestroyBlock},
      {"bonus_blocks", &OtherMapsLoader::CreateBonusBox},
      {"hidden_blocks", &OtherMapsLoader::CreateHiddenBlocks},
      {"platform_horizontal", &OtherMapsLoader::CreatePlatformHorizontal},
      {"platform_vertical", &OtherMapsLoader::CreatePlatformVertical},
      {"platform_vertical_multiple", &OtherMapsLoader::CreatePlatformVerticalMultiple},
      {"platform_zigzag", &OtherMapsLoader::CreatePlatformZigzag},
      {"platform_gravity", &OtherMapsLoader::CreatePlatformGravity},
      {"platform_motor", &OtherMapsLoader::CreatePlatformMotor},
      {"platform_motor_big", &OtherMapsLoader::CreatePlatformMotorBig},
      {"trap", &OtherMapsLoader::CreateTrapCollider},
      {"trampoline", &OtherMapsLoader::CreatePlatformTrampoline},
      {"hidden_bonus_level", &OtherMapsLoader::CreateOtherMapPipe},
      {"finish", &OtherMapsLoader::CreateFinish},
      {"stand_destroy_blocks", &OtherMapsLoader::CreateStandDestroyBlocks},
      {"enemies_obstacles", &OtherMapsLoader::CreateEnemiesObstacles},
  };
  // The keys hold a layer and a template but no map, so without this a second load would stay
  // silent about a template the first one already reported.
  m_missingTemplates.clear();
  // Tiles times units per tile times pixels per unit: with 32-pixel tiles a map 100 wide gives
  // 3200. Both extents must be set before the first builder runs, because Placeable measures
  // against them.
  m_pixelWidth = doc.width * static_cast<double>(TileSize()) * kPixelsPerUnit;
  m_pixelHeight = doc.height * static_cast<double>(TileSize()) * kPixelsPerUnit;
  // A map without pipes must not keep the last map's (recycled) ones as destinations.
  m_map.ExitTransform = m_map.FallTransform = m_map.SpawnTransform = nullptr;
  for (const Layer& layer : doc.layers) {
    for (const auto& builder : kBuilders) {
      if (builder.name != layer.name) continue;
      // A tile layer may happen to carry a builder's name. The break leaves only the search
      // through the table, and the next layer goes on as usual.
      if (layer.hasData && !layer.hasObjects) {
        eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "' is a tile layer, not an object layer; skipped");
        break;
      }
      (this->*builder.build)(layer);
      break;
    }
  }
  FlushWarnings();
}

// ---------------------------------------------------------------- helpers

void OtherMapsLoader::Warn(const Layer& layer, size_t index, const std::string& what) const {
  // The ending is added here, so this is for objects that are left out. Where an object is still
  // built with a fallback, as for an unknown path or pipe type, the builder calls WarnRepeated
  // itself.
  WarnRepeated(layer.name, ObjectWhere(layer, index), what + "; skipped");
}

// Compares in map pixels, with 512 to spare on each side. On a map 3200 pixels wide a point at x
// 3712 still passes and one at 3713 does not; for a box it is the far edge, x + width, that
// counts. A size of 0 passes, since many objects are mere points. A NaN fails every comparison and
// so is refused.
bool OtherMapsLoader::Placeable(const Layer& layer, size_t index) const {
  const Object& o = layer.objects[index];
  const double lo = -kOutsideMargin;
  const bool inside = o.x >= lo && o.y >= lo && o.width >= 0 && o.height >= 0 &&
                      o.x + o.width <= m_pixelWidth + kOutsideMargin &&
                      o.y + o.height <= m_pixelHeight + kOutsideMargin;
  if (!inside) Warn(layer, index, "it lies outside the map");
  return inside;
}

// Asked after Placeable, which lets sizes of 0 through: a collider needs a real area, a point
// object does not.
bool OtherMapsLoader::UsableBox(const Layer& layer, size_t index) const {
  const Object& o = layer.objects[index];
  if (o.width > 0 && o.height > 0) return true;
  Warn(layer, index, "it must be a box with a width and a height");
  return false;
}

// There are three outcomes: absent gives true and nullptr, text gives true and a pointer, anything
// else warns and gives false. A caller must therefore test the pointer even after true. It points
// into the document's own string, so it must not be kept beyond the document's life.
bool OtherMapsLoader::TextProperty(const Layer& layer, size_t index, std::string_view key,
                                   const std::string*& value) const {
  value = nullptr;
  const eng::tiled::Property* p = layer.objects[index].FindProperty(key);
  if (!p) return true;
  if (!p->isText) {
    Warn(layer, index,
         "property \"" + std::string(key) + "\" is " +
             (p->value.empty() ? "not text" : "'" + p->value + "', not text") + " (make it a string property)");
    return false;
  }
  value = &p->value;
  return true;
}

eng::Vec3 OtherMapsLoader::Point(const Object& object) const {
  const eng::Vec2 p = ObjectPosition(object);
  return {p.x, p.y, 0};
}

// Returns nullptr when the template cannot be spawned, and warns only the first time for that pair
// of layer and template: forty coins without a template give one line. Builders whose whole layer
// uses one template can stop at the first nullptr; those with several kinds must go on, since
// another kind may exist.
eng::GameObject* OtherMapsLoader::SpawnAt(const Layer& layer, std::string_view templateName, eng::Vec3 position,
                                          std::string_view objectName) {
  eng::GameObject* go = SpawnUnderRoot(templateName, position);
  if (!go) {
    const std::string key = layer.name + "/" + std::string(templateName);
    for (const std::string& seen : m_missingTemplates)
      if (seen == key) return nullptr;
    m_missingTemplates.push_back(key);
    eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "': no \"" + std::string(templateName) +
                      "\" template in this game yet; its objects of that kind are not built");
    return nullptr;
  }
  // The name is set on every copy because templates are shared: the same one is spawned as
  // "PlatformHorizontal" and as "Motor", and a recycled copy could otherwise carry the wrong name.
  go->SetName(std::string(objectName));
  return go;
}

// ---------------------------------------------------------------- hero, ground, traps, coins

void OtherMapsLoader::SetPlayerPosition(const Layer& layer) {
  // The last placeable object wins: of objects 0, 1 and 2 with 2 outside the map, object 1 is the
  // start. If none is placeable the position stays as it was. It is only stored here;
  // PlaceHeroAndCamera moves the hero there once all layers are built.
  for (size_t i = 0; i < layer.objects.size(); ++i)
    if (Placeable(layer, i)) m_map._playerInitPosition = ObjectPosition(layer.objects[i]);
}

// Shared by the solid ground and the traps, which differ only in name, physics layer, tag and
// trigger flag. The copy stands at the centre of the drawn box and its collider takes the box's
// size, so the two calls must be given the same object.
void OtherMapsLoader::PlaceTileBox(const Layer& layer, const char* objectName, int physicsLayer, std::string_view tag,
                                   bool trigger) {
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    // The order matters for the messages: an object that fails Placeable is not tested further and
    // gives one warning, not two.
    if (!Placeable(layer, i) || !UsableBox(layer, i)) continue;
    const Object& o = layer.objects[i];
    eng::GameObject* go = SpawnAt(layer, Templates::TileBoxColliderPrefab, BoxCentre(o), objectName);
    // Every object of the layer needs this same template, so the rest would fail in the same way.
    if (!go) return;
    // One template serves both layers: every copy is told all it is.
    go->SetLayer(physicsLayer);
    go->SetTag(std::string(tag));
    if (auto* box = go->GetComponent<eng::BoxCollider2D>()) {
      box->SetSize(BoxSize(o));
      box->SetTrigger(trigger);
    }
  }
}

// Solid boxes with the ground layer and tag, where the trap version below makes triggers.
void OtherMapsLoader::CreateBoxCollider(const Layer& layer) {
  PlaceTileBox(layer, "TileBoxCollider", Layers::Ground, Tags::Ground, false);
}

// Touching a trap hurts the hero like a fire bar; it is an area he passes into, not ground.
void OtherMapsLoader::CreateTrapCollider(const Layer& layer) {
  PlaceTileBox(layer, "Trap", Layers::Monster, Tags::FireRotate, true);
}

void OtherMapsLoader::CreateCoinOtherMap(const Layer& layer) {
  // An object outside the map is only skipped, while a missing template ends the loop: the &&
  // reaches SpawnAt for placeable objects alone.
  for (size_t i = 0; i < layer.objects.size(); ++i)
    if (Placeable(layer, i) && !SpawnAt(layer, Templates::CoinPrefabs, Point(layer.objects[i]), "Coin")) return;
}

void OtherMapsLoader::CreateEnemiesObstacles(const Layer& layer) {
  for (size_t i = 0; i < layer.objects.size(); ++i)
    if (Placeable(layer, i) && !SpawnAt(layer, Templates::LimitMonster, Point(layer.objects[i]), "LimitMonster"))
      return;
}

void OtherMapsLoader::CreatePlatformTrampoline(const Layer& layer) {
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    eng::GameObject* go = SpawnAt(layer, Templates::Loxo, Point(layer.objects[i]), "Trampoline");
    if (!go) return;
    // InitBox runs at each placement, as the copy may come back from the pool after earlier use.
    if (auto* item = go->GetComponent<BasicItem>()) item->InitBox();
  }
}

// ---------------------------------------------------------------- blocks

void OtherMapsLoader::PlaceBox(const Layer& layer, size_t index, std::string_view templateName,
                               std::string_view objectName, const eng::Sprite* look) {
  // Gives one box its place, its fit to the tile, its picture and its start state, in that order.
  // The picture comes from the caller and was chosen by SelectSheets before any layer is built. A
  // missing template is not passed back, so callers carry on through their layer, and SpawnAt
  // keeps that to a single warning.
  eng::GameObject* go = SpawnAt(layer, templateName, Point(layer.objects[index]), objectName);
  if (!go) return;
  FitBoxToTile(*go);
  if (auto* sr = go->GetComponent<eng::SpriteRenderer>()) sr->SetSprite(look);
  if (auto* box = go->GetComponent<BasicBox>()) box->InitBox();
}

void OtherMapsLoader::CreateDestroyBlock(const Layer& layer) {
  // Named "5" like the classic brick: the big hero breaks it.
  for (size_t i = 0; i < layer.objects.size(); ++i)
    if (Placeable(layer, i)) PlaceBox(layer, i, Templates::BlockPrefabs, "5", m_map.ImgBoxNormal);
}

void OtherMapsLoader::CreateBonusBox(const Layer& layer) {
  // Property "1" picks the template, and the match is exact: "Coin" is refused as unknown. Star
  // and mushroom boxes get the same object name, so the name alone does not tell them apart.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const std::string* kind = nullptr;
    // Both helpers have already given their warning when they return false, so nothing is added
    // here.
    if (!Placeable(layer, i) || !TextProperty(layer, i, "1", kind)) continue;
    if (kind && *kind == "coin")
      PlaceBox(layer, i, Templates::CoinBox, "BonusCoinBox", m_map.ImgWhatBox);
    else if (kind && *kind == "mush")
      PlaceBox(layer, i, Templates::MushroomBox, "MushroomBox", m_map.ImgWhatBox);
    else if (kind && *kind == "star")
      PlaceBox(layer, i, Templates::StarBox, "MushroomBox", m_map.ImgWhatBox);
    else
      Warn(layer, i,
           kind ? "unknown block kind '" + *kind + "' (coin, mush or star)"
                : "a bonus block needs its kind in property \"1\" (coin, mush or star)");
  }
}

void OtherMapsLoader::CreateHiddenBlocks(const Layer& layer) {
  // Works as for the bonus blocks, with the hidden templates and no star: "star" ends in the
  // unknown-kind warning. The object names equal those of the visible boxes.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const std::string* kind = nullptr;
    if (!Placeable(layer, i) || !TextProperty(layer, i, "1", kind)) continue;
    if (kind && *kind == "coin")
      PlaceBox(layer, i, Templates::CoinBoxHidden, "BonusCoinBox", m_map.ImgWhatBox);
    else if (kind && *kind == "mush")
      PlaceBox(layer, i, Templates::MushroomHiddenBox, "MushroomBox", m_map.ImgWhatBox);
    else
      Warn(layer, i,
           kind ? "unknown block kind '" + *kind + "' (coin or mush)"
                : "a hidden block needs its kind in property \"1\" (coin or mush)");
  }
}

// ---------------------------------------------------------------- enemies

void OtherMapsLoader::CreateMonsterOtherMap(const Layer& layer) {
  // Property "1" picks the enemy. Each kind has a template of its own, so one that is missing
  // leaves out its own kind and the loop goes on to the next object.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const std::string* kind = nullptr;
    if (!Placeable(layer, i) || !TextProperty(layer, i, "1", kind)) continue;
    if (!kind) {
      Warn(layer, i, "an enemy needs its kind in property \"1\"");
      continue;
    }
    const eng::Vec3 p = Point(layer.objects[i]);
    if (*kind == "worm") {
      // The larger scale belongs to the worms of these maps, so it is set on the copy and the
      // template keeps its own.
      if (eng::GameObject* go = SpawnAt(layer, Templates::Monster1, p, "Monster1"))
        go->transform().SetLocalScale({kWormScale, kWormScale, kWormScale});
    } else if (*kind == "snail") {
      SpawnAt(layer, Templates::Monster2, p, "Monster2");
    } else if (*kind == "frog") {
      SpawnAt(layer, Templates::Monster3, p, "Monster3");
    } else if (*kind == "cactus") {
      // The point marks the pipe, not the plant: a point at (10, -5) puts the plant at (9.72,
      // -4.16).
      SpawnAt(layer, Templates::Monster4, p + kCactusOffset, "Monster4");
    } else if (*kind == "vbird") {
      // It bobs about the point where it is placed.
      if (auto* bird = SpawnKind<Monster6>(layer, i, Templates::Monster6, p, "Monster6")) bird->SetPosition();
    } else if (*kind == "chain" || *kind == "fireball") {
      // Both kinds get the object name "fireball" and are started through BasicItem; only the
      // template differs.
      const std::string_view templateName = *kind == "chain" ? Templates::FireRotate : Templates::FireUpDown;
      if (eng::GameObject* go = SpawnAt(layer, templateName, p, "fireball"))
        if (auto* item = go->GetComponent<BasicItem>()) item->InitBox();
    } else if (*kind == "skeleton") {
      const std::string* look = nullptr;
      // A look that is there but is not text drops the skeleton, with the warning TextProperty
      // gave. An absent one is allowed.
      if (!TextProperty(layer, i, "2", look)) continue;
      // Only the text "1" gives Boss1. No property, or any other text, gives Boss2 without a
      // warning.
      const bool first = look && *look == "1";
      SpawnAt(layer, first ? Templates::Boss1 : Templates::Boss2, p, first ? "Boss1" : "Boss2");
    } else if (*kind == "saw") {
      if (auto* saw = SpawnKind<Motor>(layer, i, Templates::Motor, p, "Saw")) saw->Init(p.x, p.y);
    } else {
      Warn(layer, i,
           "unknown enemy kind '" + *kind + "' (worm, snail, frog, cactus, vbird, chain, fireball, skeleton, saw)");
    }
  }
}

// ---------------------------------------------------------------- platforms

template <class Kind>
Kind* OtherMapsLoader::SpawnKind(const Layer& layer, size_t index, std::string_view templateName, eng::Vec3 position,
                                 std::string_view objectName) {
  // Spawns the copy and hands back its component, ready for the caller's Init. The definition
  // stands in this source file, so SpawnKind can be used for a new type from here but not from
  // another source file.
  eng::GameObject* go = SpawnAt(layer, templateName, position, objectName);
  if (!go) return nullptr;
  if (auto* kind = go->GetComponent<Kind>()) return kind;
  Warn(layer, index, "the \"" + std::string(templateName) + "\" template lacks its component");
  // The copy is already in the level at this point. Without its component nobody would start it,
  // so it goes back to the pool rather than stay behind.
  Pool().Recycle(*go);
  return nullptr;
}

void OtherMapsLoader::CreatePlatformHorizontal(const Layer& layer) {
  // Property "1" chooses the swing: "12" gives a radius of 4 units, "14" gives 2.8, and none gives
  // 3. Other text warns and still builds the platform with 3.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const std::string* path = nullptr;
    if (!Placeable(layer, i) || !TextProperty(layer, i, "1", path)) continue;
    // Every copy is given its path: one that was a motor platform last keeps that one otherwise.
    float radius = kHorizontalRadius;
    if (path && *path == "12")
      radius = kPathOf12;
    else if (path && *path == "14")
      radius = kPathOf14;
    else if (path)
      WarnRepeated(layer.name, ObjectWhere(layer, i),
                   "unknown path '" + *path + "' (12 or 14); the platform keeps its usual path");
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* platform = SpawnKind<platform_base>(layer, i, Templates::PlatformHorizontal, p, "PlatformHorizontal")) {
      // Written before Init, so that anything Init reads from it is this copy's value and not that
      // of its last use.
      platform->Radius = radius;
      platform->Init(p);
    }
  }
}

// Serves both vertical layers, which differ only in the object name. Radius is left alone: no
// builder here changes it on this template, so there is nothing to put back.
void OtherMapsLoader::PlaceVertical(const Layer& layer, std::string_view objectName) {
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* platform = SpawnKind<platform_base>(layer, i, Templates::PlatformHVertical, p, objectName))
      platform->Init(p);
  }
}

void OtherMapsLoader::CreatePlatformVertical(const Layer& layer) { PlaceVertical(layer, "PlatformVertical"); }

void OtherMapsLoader::CreatePlatformVerticalMultiple(const Layer& layer) {
  PlaceVertical(layer, "PlatformVerticalMultiple");
}

void OtherMapsLoader::CreatePlatformZigzag(const Layer& layer) {
  // The climb is checked against the map before the platform starts. Height and Width are read
  // from the component, so the copy has to be spawned first and given back if it does not fit.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    auto* platform = SpawnKind<platform_zigzag>(layer, i, Templates::PlatformZigzag, p, "PlatformZigzag");
    if (!platform) continue;
    // Its five points climb four steps above the point, every other one to the right: all of
    // them must lie in the map, or it would carry the hero out of it.
    const float half = static_cast<float>(kOtherHalfTile);
    // Positions are units with y upwards, and the map's edges lie half a tile beyond its outer
    // cell centres. With a Height of 1, a point at y -4 has its top at 0, which is inside; each
    // unit higher lifts the top by one. Only the top and right are tested, as the points go up and
    // to the right.
    const float top = p.y + 4 * platform->Height, right = p.x + platform->Width;
    if (top > half || right > static_cast<float>(m_map.Width) * TileSize() - half) {
      Warn(layer, i,
           "a zigzag platform needs room for its five points up to " + std::to_string(top) + ", " +
               std::to_string(right) + ", which lie outside the map");
      // Recycled before Init has run, so a refused platform never starts moving.
      Pool().Recycle(platform->gameObject());
      continue;
    }
    platform->Init(p.x, p.y, 0);
  }
}

void OtherMapsLoader::CreatePlatformGravity(const Layer& layer) {
  // One template serves the layer, but a missing one does not end the loop: SpawnKind returns the
  // same nullptr for a missing component, and repeated misses of the template stay silent.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* platform = SpawnKind<platform_gravity>(layer, i, Templates::PlatformGravity, p, "Platformgravity"))
      platform->Init(p.x, p.y);
  }
}

void OtherMapsLoader::CreatePlatformMotor(const Layer& layer) {
  // Takes the same template as the horizontal platforms but starts it with InitBig. Because the
  // two share recycled copies, each builder must write Radius every time: here 2 units, there 2.8
  // to 4.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* platform = SpawnKind<platform_base>(layer, i, Templates::PlatformHorizontal, p, "Motor")) {
      platform->Radius = kMotorRadius;
      platform->InitBig(p);
    }
  }
}

void OtherMapsLoader::CreatePlatformMotorBig(const Layer& layer) {
  // The big motor has its own template, so its Radius is not touched and only InitBig is called.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* platform = SpawnKind<platform_base>(layer, i, Templates::PlatformHorizontalBig, p, "MotorBig"))
      platform->InitBig(p);
  }
}

void OtherMapsLoader::CreateStandDestroyBlocks(const Layer& layer) {
  // The position goes to SpawnAt as well as to Init, both from the same point, so the copy and its
  // component agree on where the block stands.
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    const eng::Vec3 p = Point(layer.objects[i]);
    if (auto* block = SpawnKind<stand_destroy_block>(layer, i, Templates::StandDestroyBlock, p, "StandDestroyBlock"))
      block->Init(p.x, p.y);
  }
}

// ---------------------------------------------------------------- pipes and the flag

void OtherMapsLoader::CreateOtherMapPipe(const Layer& layer) {
  // The popup is hidden and the hero resumed before the objects are read, so this happens for
  // every layer of this name, even one without objects. Either step is passed over when its target
  // does not exist.
  ManagerController* mc = ManagerController::Instance;
  if (mc && mc->GamePageRef) mc->GamePageRef->HidePausePopup();
  if (PlayerController::Instance) PlayerController::Instance->ResumePlay();
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const std::string* kind = nullptr;
    if (!Placeable(layer, i) || !TextProperty(layer, i, "1", kind)) continue;
    // Enter is the default: an object without the property becomes an enter pipe in silence, one
    // with unknown text becomes one with a warning. Property "1" that is not text skips the pipe
    // instead.
    PipeType type = PipeType::enter;
    if (kind && *kind == "exit")
      type = PipeType::exit;
    else if (kind && *kind == "fall")
      type = PipeType::fall;
    else if (kind && *kind == "spawn")
      type = PipeType::spawn;
    else if (kind && *kind != "enter")
      WarnRepeated(layer.name, ObjectWhere(layer, i),
                   "unknown pipe type '" + *kind + "' (enter, exit, fall or spawn); built as an enter pipe");
    const eng::Vec3 p = Point(layer.objects[i]);
    eng::GameObject* go = SpawnAt(layer, Templates::OtherMapPipe, p, "OtherMapPipe");
    // All pipes share one template, so without it the remaining objects are not tried.
    if (!go) return;
    auto* pipe = go->GetComponent<OtherMapPipe>();
    if (!pipe) {
      Warn(layer, i, "the \"OtherMapPipe\" template has no OtherMapPipe component");
      continue;
    }
    // The map root sits at the origin: the point is the pipe's world position.
    pipe->Init(p.x, p.y, type);
    eng::Transform* node = &go->transform();
    // The map keeps one destination of each kind, so with two fall pipes the later object is the
    // one remembered. Enter pipes are not recorded, as nothing leads to them. BuildObjectLayers
    // sets all three to nullptr first, so a kind absent from this map stays nullptr.
    if (type == PipeType::exit) m_map.ExitTransform = node;
    if (type == PipeType::fall) m_map.FallTransform = node;
    if (type == PipeType::spawn) m_map.SpawnTransform = node;
  }
}

// Moves the scene's single finish pole instead of spawning a copy. The first placeable object
// decides where it stands.
void OtherMapsLoader::CreateFinish(const Layer& layer) {
  Finish* finish = Finish::Instance;
  if (!finish) {
    // An empty layer asks for no pole, so its absence is worth a warning only when there are
    // objects.
    if (!layer.objects.empty())
      eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "' needs the scene's finish pole, which is missing");
    return;
  }
  // Hidden first: if no object turns out to be placeable, the pole must not stay standing where
  // the previous map had it.
  finish->gameObject().SetActive(false);
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    if (!Placeable(layer, i)) continue;
    // Warns only when objects follow the chosen one. Of 3 objects with object 0 outside the map,
    // the flag stands at object 1 and 1 + 1 < 3 gives the warning; had object 2 been the first to
    // fit, there would be none, as the earlier ones were already reported.
    if (i + 1 < layer.objects.size())
      eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "' holds " + std::to_string(layer.objects.size()) +
                        " objects; the flag stands at object " + std::to_string(i) + ", the others are ignored");
    // Moved while still hidden, so it does not appear at its old place.
    finish->transform().SetPosition(Point(layer.objects[i]));
    finish->gameObject().SetActive(true);
    return;
  }
}

}  // namespace lumbro
