/*
 * Builds a Map from the events of a JSON reader while checking types, ranges and limits. A stack
 * holds one frame per open object or array; the top frame's scope and last key decide what the
 * next event means. Array tiles enter through ScanTiles, the short paths in Uint and RawNumber, or
 * DataValue, which share the frame's entry count and tileTotal. Fail stops the parse at once,
 * while Fault notes a problem on the innermost open layer for FinishLayer to report. Base64 text
 * waits in pending until FinishMap, because the map's size may follow its layers.
 */
#include "engine/tiled/MapReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace eng::tiled {
namespace {

// NotNumber also covers a number too large for a double, such as 1e999, because ParseDecimal turns
// it down before its range can be compared.
enum class NumberFault { None, NotNumber, NotWhole, OutOfRange };

// Text of a JSON number, or of a string meant to hold one, as a finite double.
bool ParseDecimal(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  // from_chars takes no leading space and stops at the first character that does not fit, so
  // comparing ptr with end rejects "12px". It also accepts "inf" and "nan", which is why the
  // result must be tested for being finite.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// A whole number from `lo` to `hi`. Integer literals are read exactly; other forms (560.0, 5.6e2)
// are accepted when their value is whole.
NumberFault ParseWhole(std::string_view text, int64_t lo, int64_t hi, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // An integer too long for 64 bits fails here with an error code and falls through:
  // 99999999999999999999 becomes the double 1e20, is whole, and ends as OutOfRange. "560.0" falls
  // through too, as reading stops at the point. For "12.5" this leaves 12 in value although the
  // result is NotWhole, so a caller must look at the result before using value.
  if (ptr == end && ec == std::errc()) return value < lo || value > hi ? NumberFault::OutOfRange : NumberFault::None;
  double d = 0;
  if (!ParseDecimal(text, d)) return NumberFault::NotNumber;
  if (d != std::trunc(d)) return NumberFault::NotWhole;
  // The range has to be tested while the number is still a double, since converting one that does
  // not fit in int64_t is undefined behaviour.
  if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return NumberFault::OutOfRange;
  value = static_cast<int64_t>(d);
  return NumberFault::None;
}

// Text from the file, made safe for a one-line message.
std::string Sanitize(std::string_view text) {
  // The limit counts bytes: 40 bytes are shown whole, and 41 become the first 40 followed by three
  // dots.
  constexpr size_t kMax = 40;
  std::string s;
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Control characters, line breaks included, become '?'. Bytes from 0x80 up pass unchanged, so
    // UTF-8 names stay readable.
    s += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  }
  if (text.size() > kMax) s += "...";
  return s;
}

std::string Quote(std::string_view text) { return "\"" + Sanitize(text) + "\""; }

const char* KindName(bool isArray) { return isArray ? "an array" : "an object"; }

std::string Index(int64_t i) { return std::to_string(i); }

}  // namespace

// OnStart refuses to open a frame once kMaxDepth are open, so with this reservation the stack does
// not reallocate and references to frames survive a push.
MapReader::MapReader(std::string_view name, Map& map) : fileName(name), out(map) { stack.reserve(kMaxDepth + 1); }

// ---- events ---------------------------------------------------------------------------------

bool MapReader::Null() { return OnValue({ValueKind::Null, "null"}); }
// Literals travel as text together with their kind. MapValue therefore compares "infinite" with
// the text "true", and a boolean property is stored as "true" or "false".
bool MapReader::Bool(bool b) { return OnValue({ValueKind::Bool, b ? "true" : "false"}); }
bool MapReader::RawNumber(const char* str, unsigned length, bool) {
  // Tile data is nearly all of a map's numbers: plain digits go straight in.
  if (stack.empty()) return OnValue({ValueKind::Number, {str, length}});
  Frame& f = stack.back();
  // Nine digits reach at most 999999999, which fits in 32 bits, so the loop below needs no
  // overflow check. Longer numbers and entries at a limit go to DataValue, which has the full
  // range checks and the messages.
  if (f.scope == Scope::Data && length <= 9 && f.count < kMaxTiles && tileTotal < kMaxTotalTiles) {
    uint32_t n = 0;
    unsigned i = 0;
    for (; i < length && str[i] >= '0' && str[i] <= '9'; ++i) n = n * 10 + static_cast<uint32_t>(str[i] - '0');
    OpenLayer& open = openLayers.back();
    // A sign, point or exponent stops the loop early and makes i fall short of length. Nothing has
    // been counted by then, so OnValue below can count the entry once.
    if (i == length && open.fault.empty()) {
      ++f.count;
      ++tileTotal;
      // Nine digits can already reach the flag bits: 536870913 is 0x20000001 and is stored as 1.
      open.layer.data.push_back(static_cast<int32_t>(n & ~kFlipBits));
      return true;
    }
  }
  return OnValue({ValueKind::Number, {str, length}});
}
bool MapReader::String(const char* str, unsigned length, bool) { return OnValue({ValueKind::String, {str, length}}); }

// Numbers parsed by the JSON reader. Tile numbers, nearly all of a map's numbers, go straight in;
// anything else is read from its text, found behind the reader's cursor, so positions keep the
// digits they were written with and every check sees the number as written.
bool MapReader::Uint(unsigned u) {
  if (!stack.empty()) {
    Frame& f = stack.back();
    // The same limits as in RawNumber, but u already fits in 32 bits, so there is no condition on
    // its length. An entry refused here has not been counted yet; it goes through its text to
    // DataValue, which reports it.
    if (f.scope == Scope::Data && f.count < kMaxTiles && tileTotal < kMaxTotalTiles) {
      OpenLayer& open = openLayers.back();
      if (open.fault.empty()) {
        ++f.count;
        ++tileTotal;
        open.layer.data.push_back(static_cast<int32_t>(u & ~kFlipBits));
        return true;
      }
    }
  }
  return UintText(u);
}
// The decimal text made here is a fallback; NumberText prefers the characters in the file when it
// can reach them.
bool MapReader::UintText(unsigned u) { return NumberText(std::to_string(u)); }
bool MapReader::Int(int i) { return NumberText(std::to_string(i)); }
bool MapReader::Int64(int64_t i) { return NumberText(std::to_string(i)); }
bool MapReader::Uint64(uint64_t u) { return NumberText(std::to_string(u)); }
// to_chars writes the shortest text that reads back as the same double, at most 24 characters, so
// 32 are enough. It adds no terminating zero, hence the string built from two pointers.
bool MapReader::Double(double d) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  return NumberText(std::string(buffer, result.ptr));
}

// Finds the number as it was written and passes it to RawNumber, so 12.50 stays "12.50" in an
// object's xText instead of becoming "12.5". Without a cursor, or with no number next to it, the
// fallback is used. The text behind the cursor must end in a zero byte, which stops the forward
// search.
bool MapReader::NumberText(const std::string& fallback) {
  if (cursor) {
    // RapidJSON parses a number on a copy of its stream and moves the stream past it after the
    // handler returns, so its cursor stands on the number's first character; a reader that moved
    // it first would leave it right behind the number. Either way what touches the number
    // (':', ',', '[', white space) cannot be part of one.
    auto isNumber = [](char c) {
      return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    const char* start = *cursor;
    const char* end = start;
    while (*end != '\0' && isNumber(*end)) ++end;
    // Nothing was found ahead, so the cursor is already behind the number: with "12.50," and the
    // cursor on the comma, start walks back to the '1' while end stays on the comma. textBegin
    // keeps the walk inside the text.
    if (end == start)
      while (start > textBegin && isNumber(start[-1])) --start;
    if (end != start) return RawNumber(start, static_cast<unsigned>(end - start), false);
  }
  return RawNumber(fallback.data(), static_cast<unsigned>(fallback.size()), true);
}

// Objects and arrays share one start and one end handler. The member counts the reader passes to
// the end handlers are ignored; for tile arrays they would be too low, since the reader never sees
// entries that ScanTiles took.
bool MapReader::StartObject() { return OnStart(false); }
bool MapReader::StartArray() { return OnStart(true); }
bool MapReader::EndObject(unsigned) { return OnEnd(); }
bool MapReader::EndArray(unsigned) { return OnEnd(); }

// Needs an open frame, which holds because a JSON reader reports keys only inside an object. The
// field stays set until the next key, so the value or start event that follows can look it up.
bool MapReader::Key(const char* str, unsigned length, bool) {
  Frame& f = stack.back();
  const std::string_view key(str, length);
  // In this form of "properties" the key is the property's own name. FieldOf answers Value for any
  // key here, so the name has to be kept separately for AddProperty.
  if (f.scope == Scope::PropertyMap) propertyKey.assign(key);
  f.field = FieldOf(f.scope, key);
  return true;
}

// The same key can matter in one scope and mean nothing in another, so each scope has its own
// table. An unlisted key becomes Other, which the value handlers ignore and which makes a nested
// object or array be skipped.
MapReader::Field MapReader::FieldOf(Scope scope, std::string_view key) {
  struct Entry {
    std::string_view key;
    Field field;
  };
  static constexpr Entry kMap[] = {{"width", Field::Width},         {"height", Field::Height},
                                   {"tilewidth", Field::TileWidth}, {"tileheight", Field::TileHeight},
                                   {"layers", Field::Layers},       {"tilesets", Field::Tilesets},
                                   {"infinite", Field::Infinite},   {"orientation", Field::Orientation}};
  static constexpr Entry kLayer[] = {{"name", Field::Name},
                                     {"type", Field::Type},
                                     {"data", Field::Data},
                                     {"encoding", Field::Encoding},
                                     {"compression", Field::Compression},
                                     {"objects", Field::Objects},
                                     {"layers", Field::Layers},
                                     {"chunks", Field::Chunks}};
  static constexpr Entry kObject[] = {{"x", Field::X},
                                      {"y", Field::Y},
                                      {"width", Field::Width},
                                      {"height", Field::Height},
                                      {"name", Field::Name},
                                      {"type", Field::Type},
                                      {"class", Field::Class},
                                      {"gid", Field::Gid},
                                      {"polygon", Field::Polygon},
                                      {"properties", Field::Properties}};
  static constexpr Entry kPoint[] = {{"x", Field::X}, {"y", Field::Y}};
  static constexpr Entry kItem[] = {{"name", Field::Name}, {"value", Field::Value}};
  static constexpr Entry kTileset[] = {{"firstgid", Field::FirstGid},   {"name", Field::Name},
                                       {"image", Field::Image},         {"source", Field::Source},
                                       {"tilewidth", Field::TileWidth}, {"tileheight", Field::TileHeight},
                                       {"columns", Field::Columns},     {"tilecount", Field::TileCount}};
  auto find = [key](const auto& table) {
    for (const Entry& e : table)
      if (e.key == key) return e.field;
    return Field::Other;
  };
  switch (scope) {
    case Scope::Map: return find(kMap);
    case Scope::Layer: return find(kLayer);
    case Scope::Object: return find(kObject);
    case Scope::Point: return find(kPoint);
    case Scope::PropertyItem: return find(kItem);
    case Scope::Tileset: return find(kTileset);
    case Scope::PropertyMap: return Field::Value;
    default: return Field::Other;
  }
}

// The names must stand in the order of the enumerators, as the field's value is the index. The
// assertion compares the number of names with the last enumerator, so it catches a missing name
// but not two that are swapped.
const char* MapReader::FieldName(Field field) {
  static constexpr const char* kNames[] = {
      "",         "width",    "height", "tilewidth", "tileheight", "layers",    "tilesets",
      "infinite", "name",     "type",   "class",     "data",       "encoding",  "compression",
      "objects",  "chunks",   "x",      "y",         "gid",        "polygon",   "properties",
      "value",    "firstgid", "image",  "source",    "columns",    "tilecount", "orientation"};
  static_assert(std::size(kNames) == static_cast<size_t>(Field::Orientation) + 1);
  return kNames[static_cast<size_t>(field)];
}

std::string MapReader::KeyName(Field field) { return std::string("\"") + FieldName(field) + "\""; }

// Handles null, booleans, numbers and strings. In the layer scopes below the handlers return
// nothing and the parse goes on even after a Fault; the map and tileset scopes can stop it
// directly.
bool MapReader::OnValue(const Value& v) {
  if (stack.empty()) return Fail("the document is not a JSON object");
  Frame& f = stack.back();
  // The index is taken before counting, so positions in messages start at 0. In object scopes the
  // count goes up too, but nothing reads it there.
  const int64_t index = f.count++;
  switch (f.scope) {
    case Scope::Map: return MapValue(f.field, v);
    case Scope::Layers: return Fail("entry " + Index(index) + " of \"layers\" is not an object");
    case Scope::Layer: LayerValue(f.field, v); return true;
    case Scope::Data: DataValue(index, v); return true;
    case Scope::Objects: Fault("entry " + Index(index) + " of \"objects\" is not an object"); return true;
    case Scope::Object: ObjectValue(f.field, v); return true;
    case Scope::Polygon:
      // PointWhere reads pointIndex, so it must be set before the message is built.
      pointIndex = index;
      Fault("a polygon point is not an object", PointWhere());
      return true;
    case Scope::Point: PointValue(f.field, v); return true;
    case Scope::PropertyMap: return AddProperty(propertyKey, v);
    case Scope::PropertyList:
      Fault("entry " + Index(index) + " of \"properties\" is not an object", ObjectWhere());
      return true;
    case Scope::PropertyItem: ItemValue(f.field, v); return true;
    case Scope::Tilesets: return Fail("entry " + Index(index) + " of \"tilesets\" is not an object");
    case Scope::Tileset: return TilesetValue(f.field, v);
    case Scope::Skip: return true;
  }
  return true;
}

bool MapReader::OnStart(bool isArray) {
  // Skipped content gets frames as well, so this limit also holds for nesting under keys the
  // reader does not know.
  if (stack.size() >= static_cast<size_t>(kMaxDepth))
    return FailAt("arrays and objects nest deeper than " + Index(kMaxDepth) + " levels");
  if (stack.empty()) {
    if (isArray) return Fail("the document is not a JSON object");
    stack.push_back({Scope::Map});
    return true;
  }
  Frame& parent = stack.back();
  switch (parent.scope) {
    case Scope::Layers:
    case Scope::Data:
    case Scope::Objects:
    case Scope::Polygon:
    case Scope::PropertyList:
    case Scope::Tilesets: return StartInArray(parent, isArray);
    // Whatever lies inside a skipped value is skipped too, so a key such as "layers" deep in
    // unknown data cannot touch the map.
    case Scope::Skip: stack.push_back({Scope::Skip}); return true;
    default: return StartInObject(parent, isArray);
  }
}

// Opens an entry of an array. An entry that draws a Fault still gets a Skip frame, because its end
// event will pop one; without it the stack would lose step with the document.
bool MapReader::StartInArray(Frame& parent, bool isArray) {
  const int64_t index = parent.count++;
  const char* what = KindName(isArray);
  Scope child = Scope::Skip;
  switch (parent.scope) {
    case Scope::Layers:
      if (isArray) return Fail("entry " + Index(index) + " of \"layers\" is an array, not an object");
      // The count runs over the whole map, groups and the layers in them included. A layer's
      // position is therefore its order of opening from 0: a group that opens first is 0 and its
      // first child is 1.
      if (++layerCount > kMaxLayers) return Fail("more than " + Index(kMaxLayers) + " layers");
      // Layers can nest through groups, so open ones are kept on a stack of their own. Objects,
      // points, property items and tilesets cannot nest in themselves here, and one working copy
      // of each is enough.
      openLayers.push_back({});
      openLayers.back().position = layerCount - 1;
      child = Scope::Layer;
      break;
    case Scope::Tilesets:
      if (isArray) return Fail("entry " + Index(index) + " of \"tilesets\" is an array, not an object");
      if (out.tilesets.size() >= static_cast<size_t>(kMaxLayers))
        return Fail("more than " + Index(kMaxLayers) + " tilesets");
      tileset = Tileset{};
      child = Scope::Tileset;
      break;
    case Scope::Data: Fault(std::string("a data entry is ") + what + ", not a number", "index " + Index(index)); break;
    case Scope::Objects:
      if (isArray) {
        Fault("entry " + Index(index) + " of \"objects\" is an array, not an object");
        break;
      }
      if (++objectCount > kMaxObjects) return Fail("more than " + Index(kMaxObjects) + " objects");
      // The last object was moved into its layer when it closed, so the working copy and its flag
      // start afresh. Otherwise a value missing from this object could be left over from the one
      // before.
      object = Object{};
      objectHasType = false;
      objectIndex = index;
      child = Scope::Object;
      break;
    case Scope::Polygon:
      pointIndex = index;
      if (isArray) {
        Fault("a polygon point is an array, not an object", PointWhere());
        break;
      }
      // Unlike pointIndex, which is the place within one polygon, pointCount is not reset between
      // polygons, so the limit applies to the map as a whole. objectCount and propertyCount work
      // the same way.
      if (++pointCount > kMaxPolygonPoints) return Fail("more than " + Index(kMaxPolygonPoints) + " polygon points");
      point = PolyPoint{};
      pointHasX = pointHasY = false;
      child = Scope::Point;
      break;
    default:  // PropertyList
      if (isArray) {
        Fault("entry " + Index(index) + " of \"properties\" is an array, not an object", ObjectWhere());
        break;
      }
      item = tiled::Property{};
      itemHasName = itemIsClass = false;
      child = Scope::PropertyItem;
      break;
  }
  stack.push_back({child});
  return true;
}

// Opens an object or array that is the value of a key. The wrong-type text is built by a lambda so
// that its strings are put together only when there is something to report.
bool MapReader::StartInObject(Frame& parent, bool isArray) {
  const Field field = parent.field;
  const auto wrongType = [field, isArray] { return KeyName(field) + " is " + KindName(isArray); };
  Scope child = Scope::Skip;
  switch (parent.scope) {
    case Scope::Map:
      if (field == Field::Layers && isArray) {
        child = Scope::Layers;
        out.hasLayers = true;
      } else if (field == Field::Tilesets && isArray)
        child = Scope::Tilesets;
      else if (field != Field::Other && field != Field::Infinite)
        return Fail(wrongType());
      break;
    case Scope::Layer: {
      OpenLayer& open = openLayers.back();
      if (field == Field::Data && isArray) {
        child = Scope::Data;
        // Clearing the tiles and setting dataIsText makes the last "data" of a layer win if the
        // key comes twice, whichever form the earlier one had.
        open.layer.hasData = true;
        open.layer.data.clear();
        // Layers of a map are the same size: room for as many tiles as the last one had.
        open.layer.data.reserve(static_cast<size_t>(std::min(lastDataSize, kMaxTotalTiles - tileTotal)));
        open.dataIsText = false;
      } else if (field == Field::Objects && isArray) {
        child = Scope::Objects;
        open.layer.hasObjects = true;
        open.layer.objects.clear();
      } else if (field == Field::Layers && isArray) {
        child = Scope::Layers;
        // This is only noted here, because the "type" that would allow nested layers may come
        // later in the object. FinishLayer decides once both are known.
        open.hasNestedLayers = true;
      } else if (field == Field::Chunks) {
        Fault("infinite maps are not supported: the layer has \"chunks\"");
      } else if (field != Field::Other) {
        Fault(wrongType());
      }
      break;
    }
    case Scope::Object:
      if (field == Field::Polygon && isArray) {
        child = Scope::Polygon;
        object.hasPolygon = true;
        object.polygon.clear();
      } else if (field == Field::Properties) {
        // Two forms are accepted: an array of objects with "name" and "value", or one object whose
        // keys are the names.
        child = isArray ? Scope::PropertyList : Scope::PropertyMap;
      } else if (field != Field::Other) {
        Fault("object " + wrongType(), ObjectWhere());
      }
      break;
    case Scope::Point:
      if (field != Field::Other) Fault("polygon point " + wrongType(), PointWhere());
      break;
    case Scope::PropertyMap: break;  // a class-valued property: the game reads none
    case Scope::PropertyItem:
      if (field == Field::Value)
        itemIsClass = true;
      else if (field == Field::Name)
        Fault("a property's \"name\" is " + std::string(KindName(isArray)) + ", not text", ObjectWhere());
      break;
    case Scope::Tileset:
      if (field != Field::Other)
        return Fail("tileset " + Index(static_cast<int64_t>(out.tilesets.size())) + " " + wrongType());
      break;
    default: break;
  }
  stack.push_back({child});
  // The scan counts into the frame of the array itself, so that frame must be on the stack first.
  // The cursor has to stand just behind the opening bracket at this point.
  if (child == Scope::Data && cursor) ScanTiles(stack.back(), openLayers.back());
  return true;
}

// A tile array is most of a map's text, and nearly all of it plain numbers: they are read here
// straight from the text, and the JSON reader's cursor is put behind the last one taken. The
// reader then sees the closing bracket, or the first entry that is not a plain unsigned 32-bit
// number, and goes on as if it had read the ones before itself. An entry is only taken
// with what follows it (a comma and another entry, or the bracket), so anything that is not JSON
// (a trailing comma, a missing one, a leading zero) is left for the reader, which reports it at
// the same place as ever.
void MapReader::ScanTiles(Frame& data, OpenLayer& open) {
  if (!open.fault.empty()) return;
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::vector<int32_t>& tiles = open.layer.data;
  // p looks ahead while resume marks the last place the reader can take over from. With "[5, 7.0]"
  // the 5 is stored and resume stands on the 7; the point then ends the scan and the reader parses
  // 7.0 itself. The text must end in a zero byte, which is neither space nor digit and so stops
  // the loops.
  char* p = *cursor;
  while (space(*p)) ++p;
  char* resume = *cursor;  // where the reader goes on: the start of an entry not taken
  // An entry that would pass a limit is left in the text, so that DataValue meets it and words the
  // message.
  while (data.count < kMaxTiles && tileTotal < kMaxTotalTiles && digit(*p)) {
    uint64_t n = static_cast<uint64_t>(*p++ - '0');
    if (n == 0 && digit(*p)) break;
    // Ten digits give at most 9999999999, which a 64-bit n holds, so the comparison with
    // UINT32_MAX afterwards is exact. An eleventh digit is caught by the test for a digit still
    // waiting.
    for (int digits = 1; digit(*p) && digits < 10; ++digits) n = n * 10 + static_cast<uint64_t>(*p++ - '0');
    // What the reader would hand on as an unsigned 32-bit number, and nothing else.
    if (digit(*p) || *p == '.' || *p == 'e' || *p == 'E' || n > UINT32_MAX) break;
    while (space(*p)) ++p;
    if (*p == ']') {
      resume = p;
    } else if (*p == ',') {
      ++p;
      while (space(*p)) ++p;
      // With "[5,]" the scan stops before resume moves past the 5 and before the 5 is stored, so
      // the reader parses the 5 again and then finds the stray comma.
      if (*p == ']') break;
      resume = p;
    } else {
      break;
    }
    // Entries taken here are counted like those from events, so a later bad entry is reported with
    // its true index.
    ++data.count;
    ++tileTotal;
    tiles.push_back(static_cast<int32_t>(static_cast<uint32_t>(n) & ~kFlipBits));
    if (*p == ']') break;
  }
  *cursor = resume;
}

bool MapReader::OnEnd() {
  // The scope is copied because the pop destroys the frame it came from.
  const Scope scope = stack.back().scope;
  stack.pop_back();
  switch (scope) {
    case Scope::Map: return FinishMap();
    case Scope::Layer: return FinishLayer();
    // An object is stored even if part of it drew a Fault; the layer is then refused as a whole
    // when it closes.
    case Scope::Object: openLayers.back().layer.objects.push_back(std::move(object)); return true;
    case Scope::Point: FinishPoint(); return true;
    case Scope::PropertyItem: return FinishPropertyItem();
    case Scope::Tileset: out.tilesets.push_back(std::move(tileset)); return true;
    case Scope::Data: {
      std::vector<int32_t>& data = openLayers.back().layer.data;
      lastDataSize = static_cast<int64_t>(data.size());
      // If the last layer had 10000 tiles and this one has 100, the capacity of 10000 is above 200
      // and the spare room is given back.
      if (data.capacity() > 2 * data.size()) data.shrink_to_fit();  // a layer smaller than the last
      return true;
    }
    default: return true;
  }
}

// ---- values ---------------------------------------------------------------------------------

bool MapReader::MapValue(Field field, const Value& v) {
  switch (field) {
    case Field::Width:
    case Field::Height:
    case Field::TileWidth:
    case Field::TileHeight: {
      if (v.kind != ValueKind::Number) return Fail(KeyName(field) + " is " + Describe(v) + ", not a number");
      const bool side = field == Field::Width || field == Field::Height;
      // A map side must be at least 1, while a tile size of 0 is accepted.
      const int64_t lo = side ? 1 : 0;
      const int64_t hi = side ? kMaxSide : kMaxTilePixels;
      int64_t n = 0;
      const NumberFault nf = ParseWhole(v.text, lo, hi, n);
      if (nf == NumberFault::NotWhole)
        return Fail(KeyName(field) + " is " + std::string(v.text) + ", not a whole number");
      if (nf != NumberFault::None)
        return Fail(KeyName(field) + " is " + std::string(v.text) + "; it must be " + Index(lo) + " to " + Index(hi));
      const int value = static_cast<int>(n);
      switch (field) {
        case Field::Width:
          out.width = value;
          // The flags let FinishMap tell a missing size from one that was read.
          haveWidth = true;
          break;
        case Field::Height:
          out.height = value;
          haveHeight = true;
          break;
        case Field::TileWidth: out.tileWidth = value; break;
        default: out.tileHeight = value; break;
      }
      return true;
    }
    case Field::Orientation:
      if (v.kind != ValueKind::String) return Fail("\"orientation\" is " + Describe(v) + ", not text");
      out.orientation.assign(v.text);
      return true;
    case Field::Infinite:
      // Only the boolean true stops the parse. The string "true" has another kind and is ignored,
      // like false or null.
      if (v.kind == ValueKind::Bool && v.text == "true")
        return Fail("infinite maps are not supported (\"infinite\" is true); turn it off in the map's properties");
      return true;
    case Field::Layers:
    case Field::Tilesets: return Fail(KeyName(field) + " is " + Describe(v) + ", not an array");
    default: return true;
  }
}

void MapReader::LayerValue(Field field, const Value& v) {
  OpenLayer& open = openLayers.back();
  const bool isText = v.kind == ValueKind::String;
  switch (field) {
    case Field::Name:
    case Field::Type:
    case Field::Encoding:
    case Field::Compression:
      if (!isText) {
        Fault(KeyName(field) + " is " + Describe(v) + ", not text");
        return;
      }
      (field == Field::Name       ? open.layer.name
       : field == Field::Type     ? open.layer.type
       : field == Field::Encoding ? open.encoding
                                  : open.compression)
          .assign(v.text);
      return;
    case Field::Data:
      if (!isText) {
        Fault("\"data\" is " + Describe(v) + ", neither an array nor base64 text");
        return;
      }
      open.layer.hasData = true;
      open.layer.data.clear();
      // The text is only copied here. Decoding needs the number of cells, and "width" and "height"
      // may come after "layers".
      open.dataIsText = true;
      open.dataText.assign(v.text);
      return;
    case Field::Objects:
    case Field::Layers: Fault(KeyName(field) + " is " + Describe(v) + ", not an array"); return;
    case Field::Chunks: Fault("infinite maps are not supported: the layer has \"chunks\""); return;
    default: return;
  }
}

void MapReader::DataValue(int64_t index, const Value& v) {
  OpenLayer& open = openLayers.back();
  // After the first fault the remaining entries are dropped, as the layer will be refused anyway.
  if (!open.fault.empty()) return;
  if (v.kind != ValueKind::Number) {
    Fault("data entry " + Describe(v) + " is not a number", "index " + Index(index));
    return;
  }
  int64_t n = 0;
  switch (ParseWhole(v.text, 0, 0xFFFFFFFFll, n)) {
    case NumberFault::None: break;
    case NumberFault::NotWhole:
      Fault("tile number " + std::string(v.text) + " is not a whole number", "index " + Index(index));
      return;
    // This covers both OutOfRange and NotNumber. A number such as 1e999 arrives as NotNumber and
    // is still rightly said not to fit, and a leading minus picks the other wording.
    default:
      Fault("tile number " + std::string(v.text) +
                (v.text.starts_with('-') ? " is negative" : " does not fit in 32 bits"),
            "index " + Index(index));
      return;
  }
  // The index starts at 0, so an index equal to kMaxTiles already belongs to one entry too many.
  if (index >= kMaxTiles) {
    Fault("data has more than " + Index(kMaxTiles) + " entries");
    return;
  }
  if (++tileTotal > kMaxTotalTiles) {
    Fault("the layers hold more than " + Index(kMaxTotalTiles) + " tiles in all");
    return;
  }
  // The flag bits are cleared while the number is unsigned; what is left is at most 0x0FFFFFFF and
  // fits a positive int32_t. For example 2147483649 is 0x80000001 and becomes 1.
  open.layer.data.push_back(static_cast<int32_t>(static_cast<uint32_t>(n) & ~kFlipBits));
}

void MapReader::ObjectValue(Field field, const Value& v) {
  switch (field) {
    case Field::X:
    case Field::Y:
    case Field::Width:
    case Field::Height: {
      double d = 0;
      // Positions and sizes may also be strings that hold a number, unlike the map's own sizes,
      // which must be JSON numbers.
      const bool numeric = v.kind == ValueKind::Number || v.kind == ValueKind::String;
      if (!numeric || !ParseDecimal(v.text, d)) {
        Fault("object " + KeyName(field) + " is " + Describe(v) + ", not a number", ObjectWhere());
        return;
      }
      switch (field) {
        case Field::X:
          object.x = d;
          // The text is kept beside the double, so the digits as written remain available after
          // conversion.
          object.xText.assign(v.text);
          break;
        case Field::Y:
          object.y = d;
          object.yText.assign(v.text);
          break;
        case Field::Width: object.width = d; break;
        default: object.height = d; break;
      }
      return;
    }
    case Field::Name:
    case Field::Type:
    case Field::Class:
      if (v.kind != ValueKind::String) {
        Fault("object " + KeyName(field) + " is " + Describe(v) + ", not text", ObjectWhere());
        return;
      }
      // Tiled 1.9 writes "class" where other versions write "type"; "type" wins if both are there.
      if (field == Field::Name)
        object.name.assign(v.text);
      else if (field == Field::Type) {
        object.type.assign(v.text);
        // The flag makes the result independent of key order: a later "type" overwrites a "class",
        // and a later "class" is ignored. An empty "type" sets the flag as well.
        objectHasType = true;
      } else if (!objectHasType)
        object.type.assign(v.text);
      return;
    case Field::Gid: {
      int64_t n = 0;
      if (v.kind != ValueKind::Number || ParseWhole(v.text, 0, 0xFFFFFFFFll, n) != NumberFault::None) {
        Fault("object \"gid\" is " + Describe(v) + ", not a tile number from 0 to 4294967295", ObjectWhere());
        return;
      }
      object.gid = static_cast<uint32_t>(n) & ~kFlipBits;
      return;
    }
    case Field::Polygon: Fault("object \"polygon\" is " + Describe(v) + ", not an array", ObjectWhere()); return;
    case Field::Properties:
      // A null "properties" counts as having none; any other plain value is a fault.
      if (v.kind != ValueKind::Null)
        Fault("object \"properties\" is " + Describe(v) + ", neither an object nor an array", ObjectWhere());
      return;
    default: return;
  }
}

void MapReader::PointValue(Field field, const Value& v) {
  if (field != Field::X && field != Field::Y) return;
  int64_t n = 0;
  const bool numeric = v.kind == ValueKind::Number || v.kind == ValueKind::String;
  // Points must be whole and fit in 32 bits, unlike object positions, which may be fractions:
  // "12.0" gives 12 and 12.5 is NotWhole. The text is not parsed at all for null or a boolean.
  const NumberFault nf =
      numeric ? ParseWhole(v.text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n)
              : NumberFault::NotNumber;
  if (nf == NumberFault::None) {
    if (field == Field::X) {
      point.x = static_cast<int>(n);
      pointHasX = true;
    } else {
      point.y = static_cast<int>(n);
      pointHasY = true;
    }
    return;
  }
  const std::string said = "polygon point " + std::string(FieldName(field)) + " is " + Describe(v);
  switch (nf) {
    case NumberFault::NotWhole: Fault(said + ", not a whole number of pixels", PointWhere()); break;
    case NumberFault::OutOfRange: Fault(said + ", out of range", PointWhere()); break;
    default: Fault(said + ", not a number", PointWhere()); break;
  }
}

void MapReader::ItemValue(Field field, const Value& v) {
  if (field == Field::Name) {
    if (v.kind != ValueKind::String) {
      Fault("a property's \"name\" is " + Describe(v) + ", not text", ObjectWhere());
      return;
    }
    item.name.assign(v.text);
    itemHasName = true;
  } else if (field == Field::Value) {
    item.value.assign(PropertyText(v));
    // This keeps the string "5" apart from the number 5, whose stored texts are the same.
    item.isText = v.kind == ValueKind::String;
  }
}

bool MapReader::TilesetValue(Field field, const Value& v) {
  // The tileset being read joins the list only when it closes, so the list's size is its index.
  const std::string key = "tileset " + Index(static_cast<int64_t>(out.tilesets.size())) + " " + KeyName(field);
  switch (field) {
    case Field::Name:
    case Field::Image:
    case Field::Source:
      if (v.kind != ValueKind::String) return Fail(key + " is " + Describe(v) + ", not text");
      (field == Field::Name ? tileset.name : field == Field::Image ? tileset.image : tileset.source).assign(v.text);
      return true;
    case Field::FirstGid:
    case Field::TileWidth:
    case Field::TileHeight:
    case Field::Columns:
    case Field::TileCount: {
      int64_t n = 0;
      const int64_t lo = field == Field::FirstGid ? 1 : 0;
      // The highest value is 268435455, the largest number that leaves the four flag bits free. It
      // also fits an int, which the cast below relies on.
      constexpr int64_t hi = ~kFlipBits;
      if (v.kind != ValueKind::Number || ParseWhole(v.text, lo, hi, n) != NumberFault::None)
        return Fail(key + " is " + Describe(v) + ", not a whole number from " + Index(lo) + " to " + Index(hi));
      const int value = static_cast<int>(n);
      switch (field) {
        case Field::FirstGid: tileset.firstGid = value; break;
        case Field::TileWidth: tileset.tileWidth = value; break;
        case Field::TileHeight: tileset.tileHeight = value; break;
        case Field::Columns: tileset.columns = value; break;
        default: tileset.tileCount = value; break;
      }
      return true;
    }
    default: return true;
  }
}

// Null becomes empty text instead of the word "null". The result points into the value's own text,
// so the callers copy it.
std::string_view MapReader::PropertyText(const Value& v) {
  return v.kind == ValueKind::Null ? std::string_view() : v.text;
}

// Serves the form where properties are one object. The list form counts against the same limit in
// FinishPropertyItem.
bool MapReader::AddProperty(std::string_view name, const Value& v) {
  if (++propertyCount > kMaxProperties) return Fail("more than " + Index(kMaxProperties) + " properties");
  object.properties.push_back({std::string(name), std::string(PropertyText(v)), v.kind == ValueKind::String});
  return true;
}

// ---- closing ------------------------------------------------------------------------------

void MapReader::FinishPoint() {
  // Flags are needed because 0 is a valid coordinate. If a coordinate was present but bad, its
  // flag is unset too, yet the earlier message stays, since Fault keeps the first one.
  if (!pointHasX || !pointHasY) {
    Fault(std::string("polygon point has no \"") + (pointHasX ? "y" : "x") + "\"", PointWhere());
    return;
  }
  object.polygon.push_back(point);
}

bool MapReader::FinishPropertyItem() {
  // The checks wait for the end of the item because its keys may come in any order.
  if (!itemHasName) {
    Fault("a property has no \"name\"", ObjectWhere());
    return true;
  }
  if (itemIsClass) return true;  // a class-valued property: the game reads none
  if (++propertyCount > kMaxProperties) return Fail("more than " + Index(kMaxProperties) + " properties");
  object.properties.push_back(std::move(item));
  return true;
}

// Decides what could not be judged while the layer's keys were still arriving. The layer is taken
// off openLayers first, so problems found from here on use Fail; a Fault would land on the
// enclosing group.
bool MapReader::FinishLayer() {
  OpenLayer open = std::move(openLayers.back());
  openLayers.pop_back();
  if (!open.fault.empty())
    return Fail(open.fault + " (" + LayerLabel(open.layer, open.position) +
                (open.where.empty() ? "" : ", " + open.where) + ")");
  const std::string label = " (" + LayerLabel(open.layer, open.position) + ")";
  // The group itself is not added to the map, which leaves a flat list of its children in the
  // order they closed.
  if (open.layer.type == "group") return true;  // its layers were added as they closed
  if (open.hasNestedLayers)
    return Fail("the layer has nested \"layers\" but its type is " + Quote(open.layer.type) + ", not \"group\"" +
                label);
  Compression compression = Compression::None;
  if (open.layer.hasData) {
    const bool base64 = open.encoding == "base64";
    if (!base64 && !open.encoding.empty() && open.encoding != "csv")
      return Fail("unknown \"encoding\" " + Quote(open.encoding) + label);
    // Text needs the encoding "base64", and an array needs "csv" or none. This can be checked only
    // now, since "encoding" may follow "data".
    if (base64 != open.dataIsText)
      return Fail(std::string(open.dataIsText ? "\"data\" is text but \"encoding\" is not \"base64\""
                                              : "\"data\" is an array but \"encoding\" is \"base64\"") +
                  label);
    if (base64) {
      if (open.compression == "zlib")
        compression = Compression::Zlib;
      else if (open.compression == "gzip")
        compression = Compression::Gzip;
      else if (open.compression == "zstd")
        return Fail("zstd compression is not supported; save the map with zlib, gzip or no compression" + label);
      else if (!open.compression.empty())
        return Fail("unknown \"compression\" " + Quote(open.compression) + label);
    }
    // This must come before the layer is added, while the size of the list is still the index the
    // layer is about to get. Array data is queued too, with empty text, so that FinishMap can
    // check its length.
    pending.push_back({out.layers.size(), open.position, open.dataIsText, std::move(open.dataText), compression});
  }
  out.layers.push_back(std::move(open.layer));
  return true;
}

bool MapReader::FinishMap() {
  if (!haveWidth) return Fail("the map has no \"width\"");
  if (!haveHeight) return Fail("the map has no \"height\"");
  // One side is widened first so that the product is computed in 64 bits.
  const int64_t cells = int64_t(out.width) * out.height;
  const std::string size = Index(out.width) + " x " + Index(out.height);
  if (cells > kMaxTiles)
    return Fail("the map has " + Index(cells) + " tiles (" + size + "); at most " + Index(kMaxTiles) + " are allowed");
  for (PendingData& p : pending) {
    Layer& layer = out.layers[p.layerIndex];
    const std::string label = " (" + LayerLabel(layer, p.position) + ")";
    if (p.isText) {
      // Array tiles were counted as they were read, but text tiles are counted here. Adding them
      // before decoding lets the total limit refuse a layer before its tiles are unpacked.
      if ((tileTotal += cells) > kMaxTotalTiles)
        return Fail("the layers hold more than " + Index(kMaxTotalTiles) + " tiles in all");
      const std::string fault = DecodeLayerData(p.text, p.compression, static_cast<size_t>(cells), layer.data);
      if (!fault.empty()) return Fail(fault + label);
    } else if (static_cast<int64_t>(layer.data.size()) != cells) {
      return Fail("data has " + Index(static_cast<int64_t>(layer.data.size())) + " entries, expected " + Index(cells) +
                  " (" + size + ")" + label);
    }
  }
  // Reached only when each queued layer has passed, so a failed map leaves this flag untouched.
  complete = true;
  return true;
}

// ---- errors ---------------------------------------------------------------------------------

std::string MapReader::LayerLabel(const Layer& layer, int64_t position) {
  return layer.name.empty() ? "layer #" + Index(position) : "layer '" + Sanitize(layer.name) + "'";
}

// Strings are quoted and other values are not, so a message shows whether the file held "5" or 5.
std::string MapReader::Describe(const Value& v) {
  return v.kind == ValueKind::String ? Quote(v.text) : Sanitize(v.text);
}

std::string MapReader::ObjectWhere() const { return "object " + Index(objectIndex); }

std::string MapReader::PointWhere() const { return ObjectWhere() + ", point " + Index(pointIndex); }

// Keeps the first error and returns false, so a handler can return the call itself; false tells
// the JSON reader to stop.
bool MapReader::Fail(std::string what) {
  if (error.empty()) error = fileName + ": " + what;
  return false;
}

// Sets a flag asking for the position in the text as well, because a nesting error names no layer
// or entry that would help to find it.
bool MapReader::FailAt(std::string what) {
  errorWantsOffset = true;
  return Fail(std::move(what));
}

void MapReader::Fault(std::string what, std::string where) {
  if (openLayers.empty()) {  // every caller is inside a layer; kept so a slip cannot pass silently
    Fail(std::move(what));
    return;
  }
  OpenLayer& open = openLayers.back();
  // The first fault is kept because later ones may merely follow from it. The parse goes on so
  // that a "name" that comes after the bad value can still appear in the message.
  if (!open.fault.empty()) return;
  open.fault = std::move(what);
  open.where = std::move(where);
}

}  // namespace eng::tiled
