/*
 * Reads the JSON beside an image or animation into plain structs, checking each value it uses
 * before storing it. Both parsers go the same way: ParseDocument ensures an object at the top,
 * Member finds a field, and the number helpers check type and range. The first problem ends the
 * parse with false and a message. The checks stop at what the text alone can show; AssetStore
 * compares counts and frame numbers with the real image.
 */
#include "engine/assets/SidecarFormats.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace eng {
namespace {
using Value = rapidjson::Value;

constexpr int kMaxCell = 16384;
// Iterative: a hostile file nested a million deep must not exhaust the stack.
constexpr unsigned kParseFlags =
    rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag;

// Parses the text; on failure says where, as line:column, which an artist can find in an editor.
bool ParseDocument(std::string_view json, const std::string& file, rapidjson::Document& doc, std::string& error) {
  doc.Parse<kParseFlags>(json.data(), json.size());
  if (doc.HasParseError()) {
    // Keeps the loop below inside the text, whatever offset the parser reports.
    const size_t offset = std::min(doc.GetErrorOffset(), json.size());
    int line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (json[i] == '\n') {
        ++line;
        column = 1;
      } else
        ++column;
    }
    error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
            rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  // Member relies on this: rapidjson's FindMember may only be called on an object.
  if (!doc.IsObject()) {
    error = file + ": the top level must be an object";
    return false;
  }
  return true;
}

// Works on the value and not on its spelling: 56.0 is accepted, 56.5 is not. The range is tested
// before the cast, since casting a double that does not fit is undefined.
bool WholeNumber(const Value& v, long long lo, long long hi, long long& out) {
  if (!v.IsNumber()) return false;
  const double d = v.GetDouble();
  if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
    return false;
  out = static_cast<long long>(d);
  return true;
}

bool PositiveNumber(const Value& v, float& out) {
  if (!v.IsNumber()) return false;
  const double d = v.GetDouble();
  if (!std::isfinite(d) || d <= 0 || d > 1e6) return false;
  out = static_cast<float>(d);
  return true;
}

// Null means the field is absent; a JSON null is still returned as a value, and then fails the
// caller's type test. The pointer is good only while the document lives.
const Value* Member(const Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}
}  // namespace

bool ParseSheetFormat(std::string_view json, const std::string& file, SheetFormat& out, std::string& error) {
  rapidjson::Document doc;
  if (!ParseDocument(json, file, doc, error)) return false;
  // Clears what an earlier use left and restores the defaults. A later failure can leave out half
  // filled, so it counts only when true is returned.
  out = {};
  long long n = 0;
  for (auto [key, field] : {std::pair{"cellWidth", &out.cellWidth}, std::pair{"cellHeight", &out.cellHeight}}) {
    const Value* v = Member(doc, key);
    if (!v || !WholeNumber(*v, 1, kMaxCell, n)) {
      error = file + ": \"" + key + "\" must be a whole number of pixels from 1 to " + std::to_string(kMaxCell);
      return false;
    }
    *field = static_cast<int>(n);
  }
  // An absent field keeps its default, but a present field with a bad value is an error.
  if (const Value* v = Member(doc, "pixelsPerUnit"); v && !PositiveNumber(*v, out.pixelsPerUnit)) {
    error = file + ": \"pixelsPerUnit\" must be a positive number";
    return false;
  }
  if (const Value* v = Member(doc, "pivot")) {
    // The order matters: size and elements may be asked only of an array, and GetDouble only of a
    // number. Values outside 0 to 1 are accepted, which puts the pivot outside the cell.
    if (!v->IsArray() || v->Size() != 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber() ||
        !std::isfinite((*v)[0].GetDouble()) || !std::isfinite((*v)[1].GetDouble())) {
      error = file + ": \"pivot\" must be two numbers [x, y] (fractions of a cell from its bottom-left)";
      return false;
    }
    out.pivot = {static_cast<float>((*v)[0].GetDouble()), static_cast<float>((*v)[1].GetDouble())};
  }
  if (const Value* v = Member(doc, "count")) {
    if (!WholeNumber(*v, 1, 1 << 20, n)) {
      error = file + ": \"count\" must be a whole number of sprites, at least 1";
      return false;
    }
    out.count = static_cast<int>(n);
  }
  return true;
}

bool ParseAnimationFormat(std::string_view json, const std::string& file, AnimationFormat& out, std::string& error) {
  rapidjson::Document doc;
  if (!ParseDocument(json, file, doc, error)) return false;
  out = {};
  const Value* sheet = Member(doc, "sheet");
  if (!sheet || !sheet->IsString() || sheet->GetStringLength() == 0) {
    error = file + ": \"sheet\" must name a sprite sheet, such as \"Hero/small\"";
    return false;
  }
  // Copied by length, so a NUL written as an escape is not cut off; AssetStore then refuses the
  // name.
  out.sheet.assign(sheet->GetString(), sheet->GetStringLength());
  const Value* clips = Member(doc, "clips");
  if (!clips || !clips->IsObject()) {
    error = file + ": \"clips\" must be an object of clips by name";
    return false;
  }
  std::unordered_set<std::string> seen;
  for (auto it = clips->MemberBegin(); it != clips->MemberEnd(); ++it) {
    std::string name(it->name.GetString(), it->name.GetStringLength());
    const std::string where = file + ": clip \"" + name + "\"";
    // rapidjson keeps repeated members of an object, so they have to be caught here.
    if (!seen.insert(name).second) {
      error = where + " appears twice";
      return false;
    }
    const Value& c = it->value;
    if (!c.IsObject()) {
      error = where + " must be an object with \"frames\"";
      return false;
    }
    AnimationClip clip;
    const Value* frames = Member(c, "frames");
    if (!frames || !frames->IsArray() || frames->Empty()) {
      error = where + ": \"frames\" must be a non-empty list of sprite numbers";
      return false;
    }
    for (const Value& f : frames->GetArray()) {
      long long index = 0;
      // The sheet is not known here, so only a general range is checked; LoadAnimations tests
      // against the sprite count.
      if (!WholeNumber(f, 0, 1 << 20, index)) {
        error = where + ": every frame must be a sprite number, 0 or more";
        return false;
      }
      clip.frames.push_back(static_cast<int>(index));
    }
    if (const Value* v = Member(c, "fps"); v && !PositiveNumber(*v, clip.fps)) {
      error = where + ": \"fps\" must be a positive number";
      return false;
    }
    if (const Value* v = Member(c, "loop")) {
      if (!v->IsBool()) {
        error = where + ": \"loop\" must be true or false";
        return false;
      }
      clip.loop = v->GetBool();
    }
    out.clips.emplace_back(std::move(name), std::move(clip));
  }
  return true;
}

}  // namespace eng
