/*
 * Builds JSON by hand, appending to a string the caller owns, so a trace can gather many lines in
 * one buffer. Numbers with decimals mostly go through one fixed format and names through one
 * escaper. A line opens its object with fields that are present each time; optional parts then add
 * themselves with a leading comma, so leaving one out still gives valid JSON. The level dump works
 * the same way: it opens an object per game object, lets the platform, hazard and monster helpers
 * add to it, and closes it last. Missing parts of the world give zeros, empty values or no field.
 */
#include "app/StateDump.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/platform/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/core/FrameStep.h"
#include "game/core/GameScene.h"
#include "game/core/GameTypes.h"
#include "game/enemies/Gun.h"
#include "game/enemies/Monster4.h"
#include "game/enemies/Monster6.h"
#include "game/enemies/Monster9.h"
#include "game/enemies/MonsterBase.h"
#include "game/enemies/SpawnFish.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameMap.h"
#include "game/level/Pipe.h"
#include "game/platforms/BarUpDown.h"
#include "game/platforms/FireRotate.h"
#include "game/platforms/FireUpDown.h"
#include "game/platforms/Motor.h"
#include "game/platforms/platform_gravity.h"
#include "game/platforms/platform_horizontal.h"
#include "game/platforms/platform_horizontal_big.h"
#include "game/platforms/platform_vertical.h"
#include "game/platforms/platform_zigzag.h"
#include "game/platforms/stand_destroy_block.h"
#include "game/play/ManagerController.h"
#include "game/ui/PageManager.h"

namespace lumbro {
namespace {
// snprintf returns the length the whole text would have had, not what fitted, so the count is
// capped at 255: a 300-character result returns 300 and appends its first 255. A negative return,
// a format error, appends nothing. Text of unbounded length therefore belongs in AppendJsonString,
// not in a %s here.
void Appendf(std::string& out, const char* format, auto... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0) out.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}
// Positions print with a fixed number of decimals, so the same run prints the same bytes.
void AppendNumber(std::string& out, float v) {
  if (v == 0.f) v = 0.f;  // no "-0"
  Appendf(out, "%.4f", static_cast<double>(v));
}
const char* Bool(bool b) { return b ? "true" : "false"; }

/// The length of the valid UTF-8 sequence at s[i] (2 to 4), or 0 if there is none.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  // C0 and C1 are left out because they could only begin overlong forms, and F5 and up because
  // they lie past U+10FFFF. A continuation byte (80 to BF) cannot lead, so it gives 0 as well.
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // A sequence cut off by the end of the text counts as invalid; this also keeps the reads below
  // inside the view.
  if (length == 0 || i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0u) != 0x80u) return 0;
  // The second byte exists, as length is at least 2 here. It alone settles the special ranges: ED
  // A0 80 has well-formed continuation bytes but would be the surrogate U+D800, so it is refused.
  const auto second = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

/// Live monsters under the map root.
int CountMonsters(const GameWorld& w) {
  if (!w.map || !w.map->GameMapTransform) return 0;
  int n = 0;
  for (const eng::Transform* child : w.map->GameMapTransform->Children()) {
    const eng::GameObject& go = child->gameObject();
    // Inactive objects stay uncounted even if their IsLive is still set, and a tagged object
    // without a MonsterBase is passed over by the null check below.
    if (!go.ActiveInHierarchy() || !go.CompareTag(Tags::Monster)) continue;
    const auto* monster = go.GetComponent<MonsterBase>();
    if (monster && monster->IsLive) ++n;
  }
  return n;
}
}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
    // comparisons below.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Valid UTF-8 is kept, but for the C1 controls; a stray byte is written as the code point
      // of its value, so a name from a file never reaches the terminal raw.
      const size_t length = Utf8Length(text, i);
      const unsigned code = length == 2 ? ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) : 0;
      if (length == 0 || (length == 2 && code <= 0x9F)) {
        Appendf(out, "\\u%04x", length == 0 ? c : code);
      } else {
        out.append(text.substr(i, length));
      }
      // The loop's own ++i takes the last step. After a stray byte (length 0) only that byte is
      // consumed, so the next one is judged afresh and may start a valid sequence.
      if (length > 1) i += length - 1;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f)
          Appendf(out, "\\u%04x", c);
        else
          out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
}

void AppendUiLine(std::string& out, const GameWorld& w) {
  out += "{\"page\":";
  std::vector<std::string_view> names;
  // Without a page manager the line keeps its shape, {"page":"","ui":[]}, so a reader needs no
  // special case.
  if (w.pages) {
    AppendJsonString(out, w.pages->CurrentName());
    w.pages->ClickableNames(names);
  } else {
    out += "\"\"";
  }
  out += ",\"ui\":[";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ",";
    AppendJsonString(out, names[i]);
  }
  out += "]}\n";
}

void AppendStateLine(std::string& out, const GameWorld& w, long frame, const FrameResult& frameResult) {
  const std::vector<std::string>& events = frameResult.events;
  const GameMap* map = w.map;
  const ManagerController* mc = w.manager;
  // A missing map or manager prints as 0 in its fields, so the keys are there on each line. The
  // object stays open until the sounds are written at the end.
  Appendf(out,
          "{\"frame\":%ld,\"mode\":%d,\"world\":%d,\"level\":%d,\"time\":%d,\"coins\":%d,\"score\":%d,\"lives\":%d",
          frame, map ? map->Mode : 0, map ? map->Map : 0, map ? map->Level : 0, mc ? mc->TimePlay : 0,
          mc ? mc->Coin : 0, mc ? mc->Score : 0, mc ? mc->Live : 0);
  // With no hero the whole "hero" object is left out, unlike the zeros above; a reader has to
  // check for the key.
  if (const PlayerController* hero = w.hero) {
    const eng::Vec3 p = hero->PlayerTransform->Position();
    // He runs by moving his root, so his body's velocity says nothing of that: the frame step
    // measures how far he went instead.
    const eng::Vec2 v = hero->PlayerRigid->Velocity();
    out += ",\"hero\":{\"x\":";
    AppendNumber(out, p.x);
    out += ",\"y\":";
    AppendNumber(out, p.y);
    out += ",\"vx\":";
    AppendNumber(out, frameResult.heroVx);
    out += ",\"vy\":";
    AppendNumber(out, v.y);
    out += ",\"speed\":";
    AppendNumber(out, hero->CurSpeed());
    Appendf(out,
            ",\"grounded\":%s,\"playing\":%s,\"big\":%s,\"fire\":%s,\"protected\":%s,\"immortal\":%s,\"active\":%s}",
            Bool(hero->IsGrounded()), Bool(hero->IsPlaying()), Bool(hero->IsBig()), Bool(hero->CanAttack()),
            Bool(hero->IsProteced()), Bool(hero->IsImmortal()), Bool(hero->gameObject().ActiveInHierarchy()));
  }
  if (w.camera) {
    const eng::Vec3 c = w.camera->transform().Position();
    out += ",\"camera\":{\"x\":";
    AppendNumber(out, c.x);
    out += ",\"y\":";
    AppendNumber(out, c.y);
    out += ",\"halfWidth\":";
    AppendNumber(out, w.camera->HalfWidth());
    out += "}";
  }
  Appendf(out, ",\"monsters\":%d", CountMonsters(w));
  if (const PageManager* pages = w.pages) {
    out += ",\"page\":";
    AppendJsonString(out, pages->CurrentName());
    out += ",\"panels\":[";
    // Being static, the list keeps its capacity between frames, but it must be cleared first
    // because its views date from an earlier call. It also means two threads must not run this
    // function at once.
    static std::vector<std::string_view> shown;  // reused line after line
    shown.clear();
    pages->ShownPanels(shown);
    for (size_t i = 0; i < shown.size(); ++i) {
      if (i) out += ",";
      AppendJsonString(out, shown[i]);
    }
    out += "]";
  }
  // When a frame has several events, only the last one is written; with none the key is absent.
  if (!events.empty()) {
    out += ",\"event\":";
    AppendJsonString(out, events.back());
  }
  out += ",\"sounds\":[";
  // The audio system is found through the camera's scene, so without a camera "sounds" is an empty
  // list rather than a missing key.
  if (w.camera) {
    bool first = true;
    for (const std::string& name : eng::AudioSystem::In(w.camera->scene()).StartedThisFrame()) {
      if (!first) out += ",";
      first = false;
      AppendJsonString(out, name);
    }
  }
  out += "]}\n";
}

namespace {
// What a designer checks of the special monsters: when and how far they move, where fish leap.
void AppendSpecialMonster(std::string& out, const eng::GameObject& go) {
  // The first matching component decides, so an object gets one set of these fields at most. The
  // rise and fish figures are class constants, the same for each object of the kind; the Monster6
  // heights are read from the object itself.
  if (go.GetComponent<Monster4>()) {
    Appendf(out, ",\"riseEvery\":%g,\"rise\":%g", Monster4::kRiseEvery, Monster4::kRise);
  } else if (const auto* bat = go.GetComponent<Monster6>()) {
    out += ",\"top\":";
    AppendNumber(out, bat->TopPosition().y);
    out += ",\"bottom\":";
    AppendNumber(out, bat->BottomPosition().y);
  } else if (go.GetComponent<SpawnFish>()) {
    Appendf(out, ",\"range\":%g,\"every\":%g", SpawnFish::kRange, SpawnFish::kInterval);
  }
}

// The platform kinds and the saw: the kind, the path (a radius, or the zigzag's points) and the speed.
void AppendPlatform(std::string& out, const eng::GameObject& go) {
  if (const auto* base = go.GetComponent<platform_base>()) {
    // The big kind is asked for before the plain horizontal one, so an object answering to both is
    // named "horizontal_big". A platform_base that matches none of the three is written as "base".
    const char* kind = go.GetComponent<platform_horizontal_big>() ? "horizontal_big"
                       : go.GetComponent<platform_vertical>()     ? "vertical"
                       : go.GetComponent<platform_horizontal>()   ? "horizontal"
                                                                  : "base";
    Appendf(out, ",\"platform\":\"%s\",\"radius\":", kind);
    AppendNumber(out, base->Radius);
    Appendf(out, ",\"speed\":%d", base->MoveSpeed);
  } else if (const auto* zigzag = go.GetComponent<platform_zigzag>()) {
    out += ",\"platform\":\"zigzag\",\"points\":[";
    // Each point is a pair of its own: (1, 2) and (3, 4) come out as
    // [[1.0000,2.0000],[3.0000,4.0000]]. An empty list leaves "points":[].
    for (size_t i = 0; i < zigzag->ListPoint.size(); ++i) {
      out += i ? ",[" : "[";
      AppendNumber(out, zigzag->ListPoint[i].x);
      out += ",";
      AppendNumber(out, zigzag->ListPoint[i].y);
      out += "]";
    }
    Appendf(out, "],\"speed\":%d", zigzag->MoveSpeed);
  } else if (go.GetComponent<platform_gravity>()) {
    out += ",\"platform\":\"gravity\"";
  } else if (go.GetComponent<stand_destroy_block>()) {
    out += ",\"platform\":\"stand_destroy\"";
  } else if (go.GetComponent<Motor>()) {
    out += ",\"platform\":\"saw\"";
  }
}

// What a designer checks of the hazards and guns: how fast a chain turns, how high fire leaps,
// how many bars a shaft has and how fast they rise, how often a gun fires.
void AppendHazardFields(std::string& out, const eng::GameObject& go) {
  if (const auto* chain = go.GetComponent<FireRotate>()) {
    out += ",\"speed\":";
    AppendNumber(out, chain->Speed);
  } else if (const auto* leap = go.GetComponent<FireUpDown>()) {
    out += ",\"height\":";
    AppendNumber(out, leap->LeapHeight());
  } else if (const auto* shaft = go.GetComponent<BarUpDown>()) {
    // The cast matches %d; passing a size_t through the variable arguments would not.
    Appendf(out, ",\"bars\":%d,\"speed\":", static_cast<int>(shaft->Items.size()));
    AppendNumber(out, shaft->Speed);
  } else if (const auto* gun = go.GetComponent<Gun>()) {
    out += ",\"interval\":";
    AppendNumber(out, gun->TimeAttack);
  }
}
}  // namespace

void AppendLevelLines(std::string& out, const GameWorld& w) {
  if (!w.map || !w.map->GameMapTransform) return;
  // Has to come before the loop, which reads each renderer's current sprite.
  eng::SpriteAnimation::SettleAll(w.map->scene());  // the sprites shown, as of this frame
  // The map root's objects, then those the map places in the world (the waiting gun bullets).
  std::vector<const eng::Transform*> objects(w.map->GameMapTransform->Children().begin(),
                                             w.map->GameMapTransform->Children().end());
  // Both groups share one list so that they get the same fields, with the map root's objects
  // first.
  if (w.map->WorldObjects)
    objects.insert(objects.end(), w.map->WorldObjects->Children().begin(), w.map->WorldObjects->Children().end());
  for (const eng::Transform* child : objects) {
    const eng::GameObject& go = child->gameObject();
    const eng::Vec3 p = child->Position();
    // An object without a renderer also reports 0, so 0 does not prove that one is there.
    int order = 0;
    if (const auto* r = go.GetComponent<eng::Renderer2D>()) order = r->sortingOrder;
    out += "{\"template\":";
    AppendJsonString(out, go.TemplateName());
    out += ",\"name\":";
    AppendJsonString(out, go.Name());
    out += ",\"tag\":";
    AppendJsonString(out, go.Tag());
    out += ",\"layer\":";
    AppendJsonString(out, eng::LayerMask::LayerToName(go.Layer()));
    out += ",\"x\":";
    AppendNumber(out, p.x);
    out += ",\"y\":";
    AppendNumber(out, p.y);
    out += ",\"z\":";
    AppendNumber(out, p.z);
    // Inactive objects are listed too, and this flag is what tells them apart.
    Appendf(out, ",\"order\":%d,\"active\":%s", order, Bool(go.ActiveInHierarchy()));
    if (const auto* poly = go.GetComponent<eng::PolygonCollider2D>()) {
      out += ",\"points\":[";
      bool first = true;
      for (const eng::Vec2& pt : poly->Points()) {
        if (!first) out += ",";
        first = false;
        out += "[";
        AppendNumber(out, pt.x);
        out += ",";
        AppendNumber(out, pt.y);
        out += "]";
      }
      out += "]";
    }
    if (const auto* pipe = go.GetComponent<Pipe>()) {
      out += ",\"map\":";
      AppendJsonString(out, pipe->Map);
      Appendf(out, ",\"out\":%s,\"open\":%s,\"horizontal\":%s", Bool(pipe->IsOutPipe), Bool(pipe->IsOpen),
              Bool(pipe->IsHorizontalPipe));
    }
    AppendPlatform(out, go);
    if (const auto* sr = go.GetComponent<eng::SpriteRenderer>()) {
      // Just the corner of the sprite's rectangle is written, without its size; a renderer that
      // has no sprite adds no field.
      if (sr->sprite) Appendf(out, ",\"sprite\":[%d,%d]", sr->sprite->rect.x, sr->sprite->rect.y);
    }
    AppendHazardFields(out, go);
    AppendSpecialMonster(out, go);
    // Closed only here, as the helpers above add fields to the object still open.
    out += "}\n";
  }
  // The flyer that drops walkers is the scene's own, not under the map root: a line while a map
  // has it on.
  if (const Monster9* flyer = Monster9::Instance; flyer && flyer->gameObject().ActiveInHierarchy())
    Appendf(out, "{\"template\":\"Monster9\",\"name\":\"Monster9\",\"dropEvery\":%g,\"patrol\":%g}\n",
            Monster9::kDropEvery, Monster9::kLength);
}

}  // namespace lumbro
