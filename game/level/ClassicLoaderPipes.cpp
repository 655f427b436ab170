// The pipes of the "Chui ong" layer and the tutorial signs: both are box objects of the map
// editor, turned into trigger areas under the map root. And the map change behind an entry pipe.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/TextMesh.h"
#include "engine/tiled/TiledMap.h"
#include "game/core/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/ClassicLoader.h"
#include "game/level/GameKey.h"
#include "game/level/GameMap.h"
#include "game/level/Pipe.h"
#include "game/level/TemplateNames.h"
#include "game/level/TutorialBox.h"

namespace lumbro {
namespace {

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string Without(std::string s, std::string_view part) {
  // Removes every occurrence of part. The search resumes where the text was cut, so neighbouring
  // occurrences go too: "levellevel2" without "level" gives "2". The part must not be empty: an
  // empty one is found at the same place forever and the loop would not end.
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
  return s;
}

// The field after the first '_' ("toi_3" gives "3", "toi_1_2" gives "1"); empty if there is none.
std::string SecondField(const std::string& s) {
  const size_t first = s.find('_');
  if (first == std::string::npos) return {};
  const size_t end = s.find('_', first + 1);
  return s.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
}

// The whole text as a number, or false.
bool ToInt(std::string_view text, int& out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end test is what refuses
  // "3a". Empty text and numbers beyond int give an error code. In each failing case out keeps its
  // old value.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

// Turns each box of the layer into a pooled trigger with a Pipe, and files it in PipesIn or
// PipesOut. A bad object costs only itself: it is reported and skipped, and the load goes on. The
// lists keep the order of the layer's objects, which matters for exits, as PlaceHeroAndCamera
// takes the first one.
void ClassicLoader::CreatePipe(const eng::tiled::Layer& layer) {
  m_map.PipesIn.clear();
  m_map.PipesOut.clear();
  eng::ObjectPool& pool = Pool();
  if (layer.hasData && !layer.hasObjects) {
    eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "' is a tile layer, not an object layer; no pipes");
    return;
  }
  // Asked once before the loop, so a missing template gives one warning and not one for each pipe.
  // A layer without objects stays silent.
  if (!layer.objects.empty() && !pool.Registry().Find(Templates::Pipe)) {
    eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "': no \"" + std::string(Templates::Pipe) +
                      "\" template; no pipes");
    return;
  }
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const eng::tiled::Object& object = layer.objects[i];
    const std::string where = ObjectWhere(layer, i);
    const eng::tiled::Property* levelProperty = object.FindProperty("Level");
    if (!levelProperty || !levelProperty->isText) {
      eng::Log::Warning(where + "a pipe needs a \"Level\" text property (toi_<map> or ra_<map>); skipped");
      continue;
    }
    const std::string* level = &levelProperty->value;
    // The marks may stand anywhere in the text, and "toi" is tested first: a text holding both
    // "toi" and "ra" is an entry.
    const bool entry = Contains(*level, "toi");
    if (!entry && !Contains(*level, "ra")) {
      eng::Log::Warning(where + "\"Level\" is '" + *level +
                        "', neither an entry (toi_<map>) nor an exit (ra_<map>); skipped");
      continue;
    }
    if (object.width <= 0 || object.height <= 0) {
      eng::Log::Warning(where + "a pipe must be a box with a width and a height; skipped");
      continue;
    }
    // "_show" counts for entries only, and must be cut before the target is taken, or it would end
    // up in the asset name. "toi_level1_2_show" gives open = true, v = "toi_level1_2" and target =
    // "level1_2".
    const bool open = entry && Contains(*level, "_show");
    const std::string v = open ? Without(*level, "_show") : *level;
    const std::string target = entry ? Without(v, "toi_") : Without(v, "ra_");
    // The map name will be opened from the asset folder when the hero goes down the pipe.
    const std::string asset = "Maps/" + target;
    // An exit's name passes the same test. It comes before the spawn, so a refused pipe leaves no
    // copy to give back.
    if (const char* why = eng::AssetStore::UnsafeReason(asset)) {
      eng::Log::Error(where + "pipe target \"" + asset + "\" refused: " + why + "; skipped");
      continue;
    }

    eng::GameObject& go = pool.Spawn(Templates::Pipe, m_map.GameMapTransform, BoxCentre(object), false);
    go.SetTag(std::string(Tags::Pipe));
    if (auto* box = go.GetComponent<eng::BoxCollider2D>()) box->SetSize(BoxSize(object));
    Pipe* pipe = go.GetComponent<Pipe>();
    if (!pipe) {
      eng::Log::Error(where + "the \"" + std::string(Templates::Pipe) + "\" template has no Pipe component; skipped");
      pool.Recycle(go);
      continue;
    }
    eng::GameObject* label = go.transform().ChildCount() > 0 ? &go.transform().GetChild(0)->gameObject() : nullptr;
    // A pooled copy may still show the label of its last use, so it is hidden first; only an open
    // entry with a number shows it again.
    if (label) label->SetActive(false);

    if (entry) {
      // LoadMap2 reads this flag later: a closed entry brings the hero out of the new map's exit
      // pipe, an open one leaves him at that map's start.
      pipe->IsOpen = open;
      if (open) {
        // "level" is cut first so that the field holds just the number: "toi_level3" becomes
        // "toi_3" and shows "3", while "toi_level2_3" becomes "toi_2_3" and shows "2".
        const std::string number = SecondField(Without(v, "level"));
        if (number.empty()) {
          eng::Log::Warning(where + "open pipe '" + *level + "' has no level number to show; its label stays hidden");
        } else if (label) {
          if (pipe->Label) pipe->Label->SetText(number);
          label->SetActive(true);
        }
      }
      pipe->Map = target;
      pipe->IsOutPipe = false;
      m_map.PipesIn.push_back(pipe);
    } else {
      pipe->Map = target;
      pipe->IsOutPipe = true;
      m_map.PipesOut.push_back(pipe);
    }
    pipe->IsHorizontalPipe = object.HasProperty("Ngang");
    // Reset for the same reason as the label: the copy can carry the flag over from an earlier
    // map.
    pipe->TargetRefused = false;
  }
}

void ClassicLoader::CreateHuongDan(const eng::tiled::Layer& layer) {
  eng::ObjectPool& pool = Pool();
  if (!layer.objects.empty() && !pool.Registry().Find(Templates::HuongDan)) {
    eng::Log::Warning(m_currentFile + ": layer '" + layer.name + "': no \"" + std::string(Templates::HuongDan) +
                      "\" template; no signs");
    return;
  }
  for (size_t i = 0; i < layer.objects.size(); ++i) {
    const eng::tiled::Object& object = layer.objects[i];
    const std::string where = ObjectWhere(layer, i);
    const eng::tiled::Property* contentProperty = object.FindProperty("Content");
    // A property of another type counts as missing, just like an empty text.
    const std::string* content = contentProperty && contentProperty->isText ? &contentProperty->value : nullptr;
    if (!content || content->empty()) {
      eng::Log::Warning(where + "a tutorial sign needs a \"Content\" text; skipped");
      continue;
    }
    if (object.width <= 0 || object.height <= 0) {
      eng::Log::Warning(where + "a tutorial sign must be a box with a width and a height; skipped");
      continue;
    }
    eng::GameObject& go = pool.Spawn(Templates::HuongDan, m_map.GameMapTransform, BoxCentre(object), false);
    if (auto* box = go.GetComponent<eng::BoxCollider2D>()) box->SetSize(BoxSize(object));
    if (auto* sign = go.GetComponent<TutorialBox>())
      sign->Content = *content;
    else
      eng::Log::Error(where + "the \"" + std::string(Templates::HuongDan) + "\" template has no TutorialBox component");
  }
}

std::string ClassicLoader::DescribePipe(const Pipe* pipe) const {
  if (!pipe) return "a pipe of " + m_currentFile;
  const eng::Vec3 p = pipe->transform().Position();
  char where[64];
  // Two very large coordinates could need more than 64 characters; snprintf then cuts the text and
  // does not write past the buffer.
  std::snprintf(where, sizeof where, " at (%.2f, %.2f) of ", static_cast<double>(p.x), static_cast<double>(p.y));
  return std::string(pipe->IsHorizontalPipe ? "side entry pipe" : "entry pipe") + where + m_currentFile;
}

// Tests in order: name, safety, text, syntax, rules. The first failure is the answer. The document
// is parsed into a local, so the level in play is not touched. Drawn tiles are measured against
// the sheet now selected, which is also the one LoadMap2 builds with, since it selects no other.
std::string ClassicLoader::CheckMap2(const std::string& map) const {
  const std::string asset = "Maps/" + map;
  if (map.empty()) return "it names no map";
  if (const char* why = eng::AssetStore::UnsafeReason(asset)) return "\"" + asset + "\" is refused: " + why;
  const eng::AssetStore* assets = eng::AssetStore::Instance();
  // This default also serves when there is no asset store to ask.
  std::string why = "does not exist";
  const std::optional<std::string> text = assets ? assets->LoadText(asset, &why) : std::nullopt;
  if (!text) return "map \"" + asset + "\" " + why;
  eng::tiled::Map doc;
  eng::tiled::ParseError parseError;
  if (!eng::tiled::Parse(*text, asset, doc, parseError))
    return "map \"" + asset + "\" is broken: " + parseError.message;
  if (!Validate(doc, asset, why)) return "map \"" + asset + "\" is broken: " + why;
  return {};
}

bool ClassicLoader::LoadMap2(const std::string& map) {
  PlayerController* hero = PlayerController::Instance;
  // May be null without a hero or a pipe; DescribePipe accepts that, and the hero then does not
  // come back through an exit.
  const Pipe* pipe = hero ? hero->PipeCollider() : nullptr;
  // Checked before anything of this level is touched, so a bad target leaves the level playing.
  if (const std::string why = CheckMap2(map); !why.empty()) {
    eng::Log::Error(DescribePipe(pipe) + ": " + why + "; the hero stays in this level");
    return false;
  }
  // The scene has a single key, shared by its maps. It is hidden before Load because
  // PlaceSceneExit switches it on again when the new map has a key cell.
  if (GameKey::Instance) GameKey::Instance->gameObject().SetActive(false);
  // Without "_show" the pipe leads into a room and back out of its exit pipe.
  const bool comeBack = pipe && !pipe->IsOpen;
  const std::string rest = Without(map, "level");
  if (Contains(map, "_")) {
    m_map.IsComeBack = comeBack;
    // Always found: the name holds a "_", and cutting "level" removes none. "level2_3" leaves
    // "2_3", so split is 1, world 2 and level 3; in "2_3_b" the second "_" ends the level field
    // and the rest is ignored.
    const size_t split = rest.find('_');
    const size_t end = rest.find('_', split + 1);
    int world = 0, level = 0;
    if (ToInt(std::string_view(rest).substr(0, split), world) &&
        ToInt(std::string_view(rest).substr(split + 1, end == std::string::npos ? std::string::npos : end - split - 1),
              level)) {
      // Set together, only when both fields are numbers, and before Load, because BeginLoad writes
      // them to the top bar.
      m_map.Map = world;
      m_map.Level = level;
    } else {
      eng::Log::Warning(DescribePipe(pipe) + ": map \"" + map +
                        "\" has no world and level numbers (level<world>_<level>); they stay as they are");
    }
  } else if (rest.size() == 3) {
    // A name such as "level100" leaves "100": the hero comes back through an exit, but world and
    // level stay those of the level he left.
    m_map.IsComeBack = comeBack;
  }
  if (hero) hero->ReadyForLoad(hero->IsBig());
  // Load reads and parses the text again, as CheckMap2 keeps nothing of its own reading.
  return Load("Maps/" + map);
}

}  // namespace lumbro
