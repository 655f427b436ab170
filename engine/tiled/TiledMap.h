#pragma once
// The map documents of the Tiled editor (JSON), read into plain data. Nothing here knows about
// the game, the renderer or physics: the level loaders turn this into objects.
//
// Read: "width", "height", "tilewidth", "tileheight", "orientation", "layers" (groups flattened in
// document order), "tilesets"; per layer "name", "type", "data" (a JSON array, or base64 with no, zlib or
// gzip compression), "objects"; per object the fields below. Everything else is skipped, and
// anything wrong in what is read is an error: the reader never guesses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::tiled {

/// A custom property. Both of Tiled's forms are read: the old object {"name": value} and the
/// current list [{"name":..., "type":..., "value":...}].
struct Property {
  std::string name;     ///< as written
  std::string value;    ///< as text, whatever its JSON type: 3 -> "3", 2.5 -> "2.5", true -> "true", null -> ""
  bool isText = false;  ///< the document gave a JSON string (not a number, bool or null)
};

/// A polygon point, in map pixels relative to its object.
struct PolyPoint {
  int x = 0;  ///< pixels to the right
  int y = 0;  ///< pixels downwards
};

struct Object {
  std::string xText;               ///< "x" exactly as written (number literal or numeric string); empty when absent
  std::string yText;               ///< "y" exactly as written; empty when absent
  double x = 0;                    ///< map pixels from the map's left edge
  double y = 0;                    ///< map pixels from the map's top edge (downwards)
  double width = 0;                ///< map pixels; 0 for points and polygons
  double height = 0;               ///< map pixels
  bool hasPolygon = false;         ///< the object has a "polygon" key (possibly with no points)
  std::vector<PolyPoint> polygon;  ///< in document order
  std::vector<tiled::Property> properties;  ///< in document order; class-valued properties are left out
  std::string name;                         ///< "name", or "" when absent
  std::string type;                         ///< "type" (or "class", as Tiled 1.9 writes it), or "" when absent
  uint32_t gid = 0;                         ///< tile of a tile object, flip bits cleared; 0 for other objects

  /// The value of the first property called `name`, or nullptr.
  const std::string* Property(std::string_view key) const;
  /// The whole property (with its kind), or null.
  const tiled::Property* FindProperty(std::string_view key) const;
  bool HasProperty(std::string_view key) const { return Property(key) != nullptr; }
};

struct Layer {
  std::string name;           ///< as written, case kept
  std::string type;           ///< "tilelayer", "objectgroup", "imagelayer" (groups never appear: they are flattened)
  bool hasData = false;       ///< the layer has tile data; then `data` has exactly width x height entries
  std::vector<int32_t> data;  ///< tile numbers row by row from the top, flip bits cleared; 0 = no tile
  bool hasObjects = false;    ///< the layer has an "objects" array (possibly empty)
  std::vector<Object> objects;
};

struct Tileset {
  int firstGid = 1;  ///< tile number of the set's first tile
  std::string name;
  std::string image;   ///< image file name as written (relative to the map), "" for external sets
  std::string source;  ///< file name of an external tileset, "" when embedded
  int tileWidth = 0;   ///< pixels
  int tileHeight = 0;  ///< pixels
  int columns = 0;     ///< tiles per row of the image
  int tileCount = 0;
};

struct Map {
  int width = 0;              ///< tiles, 1 to kMaxSide
  int height = 0;             ///< tiles, 1 to kMaxSide; width x height <= kMaxTiles
  int tileWidth = 0;          ///< pixels, as the editor shows them; 0 when absent
  int tileHeight = 0;         ///< pixels; 0 when absent
  std::string orientation;    ///< "orthogonal", "isometric", "staggered", "hexagonal"; "" when absent
  bool hasLayers = false;     ///< the document has a "layers" array (possibly empty)
  std::vector<Layer> layers;  ///< leaf layers in document order
  std::vector<Tileset> tilesets;
};

/// One line: "<file>: <what is wrong>", with " (layer '<name>', index N)" where that applies.
struct ParseError {
  std::string message;
};

// Limits that keep a hostile file from taking the machine (with them a document costs a few hundred
// MB at worst); real maps are far below them.
inline constexpr int kMaxSide = 100000;                ///< tiles along either side
inline constexpr int64_t kMaxTiles = 4000000;          ///< width x height
inline constexpr int64_t kMaxTotalTiles = 16000000;    ///< tile entries over all layers (64 MB)
inline constexpr int kMaxDepth = 64;                   ///< nesting of JSON arrays and objects
inline constexpr size_t kMaxTextBytes = 32u << 20;     ///< size of the document
inline constexpr int64_t kMaxLayers = 10000;           ///< layer objects (groups too), and tilesets
inline constexpr int64_t kMaxObjects = 200000;         ///< over all layers
inline constexpr int64_t kMaxPolygonPoints = 2000000;  ///< over all objects
inline constexpr int64_t kMaxProperties = 500000;      ///< over all objects

/// Reads a whole map document. On success fills `out` (replacing what it held) and returns
/// true; on failure returns false, sets `err` and leaves `out` empty. Never throws for bad input.
///
/// Numbers: tile numbers and the map's sizes must be JSON numbers with a whole value, tile
/// numbers from 0 to 2^32 - 1 (flip bits cleared afterwards). Object positions and polygon points
/// may also be numeric strings. Polygon points must be whole (560, "560" and 560.0 are
/// accepted): 1.5 is an error, not truncated, because the colliders are built on whole pixels and
/// a fraction means the shape was drawn off the grid, which the designer should see.
bool Parse(std::string_view text, std::string_view fileName, Map& out, ParseError& err);

}  // namespace eng::tiled
