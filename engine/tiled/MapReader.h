#pragma once
// Event handler for the JSON reader: builds a Map while the text streams past, without a DOM.
// Tiled writes keys in alphabetical order, so "width" and "height" arrive after "layers" and a
// layer's "name" after its "data": what needs them is checked when its object closes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tiled/LayerData.h"
#include "engine/tiled/TiledMap.h"

namespace eng::tiled {

class MapReader final {
 public:
  MapReader(std::string_view fileName, Map& out);
  MapReader(const MapReader&) = delete;
  MapReader& operator=(const MapReader&) = delete;

  /// The reader stopped the parse: the whole error line.
  const std::string& Error() const { return error; }
  /// True when the stop was at a place in the text (the reader then appends the offset).
  bool ErrorWantsOffset() const { return errorWantsOffset; }
  /// Where the JSON reader's cursor into the text (which starts at begin) lives: numbers then
  /// arrive parsed, and the handler reads their text behind it. Without it, their text is remade.
  /// With it, the handler also reads the plain numbers of a tile array itself and moves the
  /// cursor past them (see ScanTiles).
  void WatchCursor(const char* begin, char** readerCursor) {
    textBegin = begin;
    cursor = readerCursor;
  }
  /// The document closed and every check passed.
  bool Complete() const { return complete; }

  // The JSON reader's handler interface. Numbers arrive parsed, or as their text (RawNumber).
  bool Null();
  bool Bool(bool b);
  bool Int(int i);
  bool Uint(unsigned u);
  bool Int64(int64_t i);
  bool Uint64(uint64_t u);
  bool Double(double d);
  bool RawNumber(const char* str, unsigned length, bool copy);
  bool String(const char* str, unsigned length, bool copy);
  bool StartObject();
  bool Key(const char* str, unsigned length, bool copy);
  bool EndObject(unsigned memberCount);
  bool StartArray();
  bool EndArray(unsigned elementCount);

 private:
  static constexpr int64_t kMaxTilePixels = 1 << 20;

  enum class Scope : uint8_t {
    Map,
    Layers,
    Layer,
    Data,
    Objects,
    Object,
    Polygon,
    Point,
    PropertyMap,
    PropertyList,
    PropertyItem,
    Tilesets,
    Tileset,
    Skip
  };
  enum class Field : uint8_t {
    Other,
    Width,
    Height,
    TileWidth,
    TileHeight,
    Layers,
    Tilesets,
    Infinite,
    Name,
    Type,
    Class,
    Data,
    Encoding,
    Compression,
    Objects,
    Chunks,
    X,
    Y,
    Gid,
    Polygon,
    Properties,
    Value,
    FirstGid,
    Image,
    Source,
    Columns,
    TileCount,
    Orientation
  };
  enum class ValueKind : uint8_t { Null, Bool, Number, String };
  struct Value {
    ValueKind kind;
    std::string_view text;  // number literal, string contents, "true"/"false" or "null"
  };
  struct Frame {
    Scope scope;
    Field field = Field::Other;  // objects: the key whose value comes next
    int64_t count = 0;           // arrays: elements so far
  };
  // A layer object while it is open. Errors inside it wait for its close, when its name is known.
  struct OpenLayer {
    Layer layer;
    int64_t position = 0;  // among all layer objects of the document, for unnamed layers
    bool dataIsText = false;
    std::string dataText;  // base64, decoded when the map closes
    std::string encoding, compression;
    bool hasNestedLayers = false;
    std::string fault;  // first thing wrong, without location
    std::string where;  // "index 5", "object 2, point 1", or ""
  };
  // What the map's close still has to do for a finished layer.
  struct PendingData {
    size_t layerIndex;
    int64_t position;
    bool isText;  // base64 still to decode; else an array whose length is checked
    std::string text;
    tiled::Compression compression;
  };

  bool NumberText(const std::string& fallback);
  [[gnu::noinline, gnu::cold]] bool UintText(unsigned u);  // keeps the tile path short
  bool OnValue(const Value& v);
  bool OnStart(bool isArray);
  bool OnEnd();
  bool MapValue(Field field, const Value& v);
  void ItemValue(Field field, const Value& v);
  void LayerValue(Field field, const Value& v);
  void DataValue(int64_t index, const Value& v);
  void ObjectValue(Field field, const Value& v);
  void PointValue(Field field, const Value& v);
  bool TilesetValue(Field field, const Value& v);
  bool StartInObject(Frame& parent, bool isArray);
  bool StartInArray(Frame& parent, bool isArray);
  void ScanTiles(Frame& data, OpenLayer& open);
  bool FinishLayer();
  void FinishPoint();
  bool FinishPropertyItem();
  bool FinishMap();
  static Field FieldOf(Scope scope, std::string_view key);
  static const char* FieldName(Field field);
  static std::string KeyName(Field field);  // the key in quotes, for messages
  static std::string_view PropertyText(const Value& v);

  bool Fail(std::string what);
  bool FailAt(std::string what);
  void Fault(std::string what, std::string where = {});
  static std::string LayerLabel(const Layer& layer, int64_t position);
  static std::string Describe(const Value& v);  // the value as it reads in the file
  std::string ObjectWhere() const;
  std::string PointWhere() const;
  bool AddProperty(std::string_view name, const Value& v);

  const char* textBegin = nullptr;
  char** cursor = nullptr;
  std::string fileName;
  Map& out;
  std::vector<Frame> stack;
  std::vector<OpenLayer> openLayers;  // groups nest
  std::vector<PendingData> pending;

  Object object;  // the object being read (objects never nest)
  bool objectHasType = false;
  int64_t objectIndex = 0;  // within its layer
  PolyPoint point;
  bool pointHasX = false, pointHasY = false;
  int64_t pointIndex = 0;
  std::string propertyKey;  // old form: the name whose value comes next
  tiled::Property item;     // list form: the entry being read
  bool itemHasName = false, itemIsClass = false;
  Tileset tileset;
  bool haveWidth = false, haveHeight = false;
  int64_t lastDataSize = 0;  // entries of the last tile array read
  int64_t layerCount = 0, objectCount = 0, pointCount = 0, propertyCount = 0, tileTotal = 0;
  std::string error;
  bool errorWantsOffset = false;
  bool complete = false;
};

}  // namespace eng::tiled
