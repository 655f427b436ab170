// What the map reader makes of good documents, and what it says about broken ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tiled/TiledMap.h"
#include "tests/tiled/TiledFixtures.h"

using namespace eng::tiled;
using namespace tiledtest;

namespace {

// Parse takes this only as a label, since the document text is passed separately. MustFail expects
// error messages to start with it, followed by a colon and a space.
constexpr const char* kFile = "Maps/level1_1.json";

// A failed parse is recorded with EXPECT and the map is still returned, because a function that
// returns a value cannot use ASSERT. Callers therefore check the layer count with ASSERT or index
// with at(), which throws instead of reading past the end.
Map MustParse(const std::string& text) {
  Map map;
  ParseError err;
  EXPECT_TRUE(Parse(text, kFile, map, err)) << err.message;
  return map;
}

// Checks what failures have in common: Parse returns false, the map is emptied, and the message is
// a single line that starts with the file name. The message is returned so that the caller only
// has to look for the words of its own fault.
std::string MustFail(const std::string& text) {
  Map map;
  map.width = 7;  // must be cleared on failure
  ParseError err;
  EXPECT_FALSE(Parse(text, kFile, map, err));
  EXPECT_EQ(map.width, 0);
  EXPECT_TRUE(map.layers.empty());
  EXPECT_EQ(err.message.find('\n'), std::string::npos) << err.message;
  // With a start position of 0, rfind can match only at the very beginning, so a result of 0 means
  // the message has this prefix.
  EXPECT_EQ(err.message.rfind(std::string(kFile) + ": ", 0), 0u) << err.message;
  return err.message;
}

// The members are pasted between two commas, so the argument must hold at least one member and
// have no comma at either end. Height, id, name, rotation, visible and width are already written
// here; passing one of them again would give a duplicate key.
std::string ObjectJson(const std::string& members) {
  return R"({"height":0,"id":1,"name":"",)" + members + R"(,"rotation":0,"visible":true,"width":0})";
}

// Tiles of a 3 x 2 map with every flag combination Tiled uses; the cleared numbers are 1..6.
const std::vector<uint32_t> kFlagged = {1, 0x80000002u, 0x40000003u, 0x20000004u, 0x10000005u, 0xF0000006u};
// Each entry is the one at the same place in kFlagged with its top four bits off: 0xF0000006 &
// 0x0FFFFFFF is 6.
const std::vector<int32_t> kCleared = {1, 2, 3, 4, 5, 6};

}  // namespace

// The same six flagged numbers are written in each form the reader accepts, so a form that skipped
// the masking or read the bytes in another order would differ from kCleared.
TEST(TiledData, EveryEncodingGivesTheSameTilesWithFlipBitsCleared) {
  // Four bytes for each number, lowest byte first: 0x80000002 becomes 02 00 00 80. Six tiles make
  // 24 bytes, the size the reader expects for a 3 x 2 map.
  const std::string bytes = TileBytes(kFlagged);
  std::string array = "[";
  for (uint32_t g : kFlagged) {
    // A size above 1 means that something already follows the bracket, so the first number gets no
    // comma in front of it.
    if (array.size() > 1) array += ", ";
    // Written as unsigned decimals: 0x80000002 becomes 2147483650, which is past the signed 32-bit
    // range, so the reader must not parse entries as int32_t.
    array += std::to_string(g);
  }
  array += "]";
  struct Case {
    const char* name;
    std::string data, extra;
  };
  // The extra text ends in a comma because TileLayer puts it directly before "data". An empty
  // "compression" and a missing one must both mean raw bytes, and "csv" goes with a plain JSON
  // array.
  const Case cases[] = {
      {"array", array, ""},
      {"array marked csv", array, R"("encoding":"csv",)"},
      {"base64", "\"" + Base64(bytes) + "\"", R"("compression":"","encoding":"base64",)"},
      {"base64 without compression key", "\"" + Base64(bytes) + "\"", R"("encoding":"base64",)"},
      {"base64 zlib", "\"" + Base64(Zlib(bytes)) + "\"", R"("compression":"zlib","encoding":"base64",)"},
      {"base64 gzip", "\"" + Base64(Gzip(bytes)) + "\"", R"("compression":"gzip","encoding":"base64",)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Map map = MustParse(MapDoc(TileLayer("Map", c.data, c.extra)));
    // Stops the test before layers[0] is touched if the parse failed and left no layers. Cases
    // later in the table are then not run.
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_TRUE(map.layers[0].hasData);
    EXPECT_EQ(map.layers[0].data, kCleared);
  }
}

// One layer of each kind that is kept in the list. The type text is stored as written, while
// hasData and hasObjects tell which content the layer brought.
TEST(TiledData, MapSizesTilesetsAndLayerKinds) {
  const Map map = MustParse(MapDoc(TileLayer("bg", "[0,0,0,1,1,1]") + "," + ObjectLayer("Collider", "") + "," +
                                   R"({"image":"sky.png","name":"sky","type":"imagelayer"})"));
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  EXPECT_EQ(map.tileWidth, 56);
  EXPECT_EQ(map.tileHeight, 56);
  ASSERT_EQ(map.tilesets.size(), 1u);
  EXPECT_EQ(map.tilesets[0].image, "map1.png");
  EXPECT_EQ(map.tilesets[0].firstGid, 1);
  EXPECT_EQ(map.tilesets[0].columns, 10);
  EXPECT_EQ(map.tilesets[0].tileCount, 10);
  ASSERT_EQ(map.layers.size(), 3u);
  EXPECT_EQ(map.layers[0].type, "tilelayer");
  EXPECT_FALSE(map.layers[0].hasObjects);
  EXPECT_EQ(map.layers[1].type, "objectgroup");
  // The flag records that the "objects" key was there, not that it held anything: this layer has
  // an empty list and still counts as having objects.
  EXPECT_TRUE(map.layers[1].hasObjects);
  EXPECT_FALSE(map.layers[1].hasData);
  EXPECT_TRUE(map.layers[1].objects.empty());
  EXPECT_EQ(map.layers[2].type, "imagelayer");
  // An image layer keeps its place in the list although it has neither tiles nor objects, so layer
  // indexes still follow the document.
  EXPECT_FALSE(map.layers[2].hasData || map.layers[2].hasObjects);
}

// A group gives its place to its children and leaves no entry of its own. Layer c sits two groups
// deep and must come out between b and d, which a reader that put off nested groups until later
// would get wrong.
TEST(TiledLayers, GroupsAreFlattenedInDocumentOrder) {
  const std::string tiles = "[1,1,1,1,1,1]";
  const std::string inner = R"({"layers":[)" + TileLayer("c", tiles) + R"(],"name":"g2","type":"group"})";
  const std::string outer = R"({"layers":[)" + TileLayer("b", tiles) + "," + inner + "," + ObjectLayer("d", "") +
                            R"(],"name":"g1","type":"group"})";
  // A group without children must vanish without a trace and without disturbing the order of a and
  // e around it.
  const std::string empty = R"({"layers":[],"name":"g3","type":"group"})";
  const Map map = MustParse(MapDoc(TileLayer("a", tiles) + "," + outer + "," + empty + "," + TileLayer("e", tiles)));
  std::vector<std::string> names;
  for (const Layer& l : map.layers) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

// A position is kept twice, as a number and as the text it had in the document, so 1e2 gives y 100
// and yText "1e2". Numbers given as JSON strings are accepted for positions and for polygon
// points.
TEST(TiledObjects, PositionsKeepTheirTextAndPolygonsTheirPoints) {
  const std::string objects =
      ObjectJson(
          R"("polygon":[{"x":0,"y":0},{"x":560,"y":0},{"x":"560","y":56},{"x":-3,"y":5.6e1}],"x":280,"y":560.5)") +
      "," + ObjectJson(R"("gid":2147483653,"type":"coin","x":"12.25","y":1e2)") + "," +
      R"({"class":"spring","x":0,"y":0,"width":64,"height":32.5,"polygon":[]})";
  const Map map = MustParse(MapDoc(ObjectLayer("Collider", objects)));
  // at() throws if the parse failed and there is no layer, which ends the test instead of reading
  // past the list.
  const std::vector<eng::tiled::Object>& o = map.layers.at(0).objects;
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].xText, "280");
  EXPECT_EQ(o[0].yText, "560.5");
  EXPECT_DOUBLE_EQ(o[0].x, 280);
  EXPECT_DOUBLE_EQ(o[0].y, 560.5);
  EXPECT_TRUE(o[0].hasPolygon);
  ASSERT_EQ(o[0].polygon.size(), 4u);
  EXPECT_EQ(o[0].polygon[2].x, 560);
  EXPECT_EQ(o[0].polygon[2].y, 56);
  EXPECT_EQ(o[0].polygon[3].x, -3);
  // Written as 5.6e1 in the document: polygon points must be whole pixels by value, not by
  // spelling.
  EXPECT_EQ(o[0].polygon[3].y, 56);
  // The first object has no "gid" key, and 0 stands for that.
  EXPECT_EQ(o[0].gid, 0u);

  EXPECT_EQ(o[1].xText, "12.25");
  EXPECT_DOUBLE_EQ(o[1].x, 12.25);
  EXPECT_EQ(o[1].yText, "1e2");
  EXPECT_DOUBLE_EQ(o[1].y, 100);
  // 2147483653 is 0x80000005, so an object's number loses its flip bits just as a tile's does,
  // leaving 5.
  EXPECT_EQ(o[1].gid, 5u);
  EXPECT_EQ(o[1].type, "coin");
  EXPECT_FALSE(o[1].hasPolygon);

  EXPECT_EQ(o[2].type, "spring");  // Tiled 1.9 calls it "class"
  EXPECT_DOUBLE_EQ(o[2].width, 64);
  EXPECT_DOUBLE_EQ(o[2].height, 32.5);
  // As with layers, the flag follows the key: "polygon":[] sets it although there are no points.
  // The first object has both, the second neither.
  EXPECT_TRUE(o[2].hasPolygon);
  EXPECT_TRUE(o[2].polygon.empty());
}

// Properties come either as one object with a member for each, or as a list of name and value
// entries. Both must give the same names, values, order and isText flags, so code that uses them
// need not know which form was read.
TEST(TiledObjects, BothPropertyFormsGiveTheSameText) {
  const std::string oldForm = R"({"1":"worm","Level":3,"big":true,"speed":2.5,"none":null,"e":1e3,"cls":{"a":1}})";
  const std::string listForm =
      R"([{"name":"1","type":"string","value":"worm"},{"name":"Level","type":"int","value":3},)"
      R"({"name":"big","type":"bool","value":true},{"name":"speed","type":"float","value":2.5},)"
      R"({"name":"none","type":"string","value":null},{"name":"e","type":"float","value":1e3},)"
      R"({"name":"cls","propertytype":"Thing","type":"class","value":{"a":1}}])";
  for (const std::string& props : {oldForm, listForm}) {
    SCOPED_TRACE(props);
    const Map map =
        MustParse(MapDoc(ObjectLayer("Chui ong", ObjectJson(R"("properties":)" + props + R"(,"x":1,"y":2)"))));
    const eng::tiled::Object& o = map.layers.at(0).objects.at(0);
    std::vector<std::pair<std::string, std::string>> got;
    for (const Property& p : o.properties) got.emplace_back(p.name, p.value);
    // Numbers keep their spelling (1e3 is not turned into 1000), null becomes empty text, and the
    // order is that of the document. The seventh property, whose value is an object, is left out.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"1", "worm"}, {"Level", "3"}, {"big", "true"}, {"speed", "2.5"}, {"none", ""}, {"e", "1e3"}}));
    // Property returns a pointer that is null when the name is not found, so this has to hold
    // before the next line follows it.
    ASSERT_NE(o.Property("Level"), nullptr);
    EXPECT_EQ(*o.Property("Level"), "3");
    EXPECT_FALSE(o.HasProperty("level"));  // names are case-sensitive
    EXPECT_FALSE(o.HasProperty("cls"));    // class values are not text
    // The value is stored as text for each kind, so isText is what tells a JSON string "3" from
    // the number 3.
    std::vector<bool> text;
    for (const Property& p : o.properties) text.push_back(p.isText);
    EXPECT_EQ(text, (std::vector<bool>{true, false, false, false, false, false})) << "only JSON strings are text";
  }
}

// The byte order mark comes first, then blanks on both sides of the document and between the tile
// numbers. None of it may shift or drop an entry.
TEST(TiledText, ByteOrderMarkAndWhitespaceAreAccepted) {
  const Map map = MustParse("\xEF\xBB\xBF \n" + MapDoc(TileLayer("Map", "[ 0 , 1 ,\n 2, 3, 4, 5 ]")) + "\n\t ");
  EXPECT_EQ(map.layers.at(0).data, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

// Each case breaks one thing and lists pieces of the message it must produce. MustFail adds the
// shared checks, so each case also proves that the map is left empty.
TEST(TiledErrors, EachBrokenDocumentNamesTheFault) {
  // Exactly right for the 3 x 2 map, so cases that use it fail for the fault they are named after
  // and not for a wrong tile count.
  const std::string six = "[1,2,3,4,5,6]";
  const std::string b64 = R"("encoding":"base64",)";
  struct Case {
    const char* name;
    std::string text;
    // All of these must occur in the message, in any order. They are fragments, so the wording
    // around them may change freely.
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"empty text", "", {"malformed JSON at offset 0", "empty"}},
      {"cut off", MapDoc(TileLayer("Map", six)).substr(0, 60), {"malformed JSON at offset 60 (line 1, column 61)"}},
      {"missing comma", "{\n\"width\":3\n\"height\":2}", {"malformed JSON at offset 12 (line 3, column 1)"}},
      {"NaN", MapDoc(TileLayer("Map", "[1,2,3,4,5,NaN]")), {"malformed JSON"}},
      {"trailing text", MapDoc(TileLayer("Map", six)) + " x", {"malformed JSON", "root"}},
      {"zero byte", MapDoc(TileLayer("Map", six)) + std::string(1, '\0') + "{}", {"malformed JSON", "zero byte"}},
      {"bad UTF-8", MapDoc(TileLayer("M\xff", six)), {"malformed JSON", "encoding"}},
      {"cut inside a character", "{\"name\":\"co\xe0", {"malformed JSON", "encoding"}},
      {"not an object", "[1,2]", {"not a JSON object"}},
      {"a number", " 1,", {"not a JSON object"}},
      {"a string", "\"map\"", {"not a JSON object"}},
      {"no width", R"({"height":2,"layers":[]})", {"no \"width\""}},
      {"no height", R"({"width":2,"layers":[]})", {"no \"height\""}},
      {"negative width", MapDoc("", -3, 2), {"\"width\" is -3; it must be 1 to 100000"}},
      {"zero height", MapDoc("", 3, 0), {"\"height\" is 0; it must be 1 to 100000"}},
      {"huge width", MapDoc("", 1000000, 1), {"\"width\" is 1000000"}},
      {"absurd area", MapDoc("", 100000, 100000), {"10000000000 tiles (100000 x 100000); at most 4000000"}},
      {"width as text", R"({"width":"3","height":2,"layers":[]})", {"\"width\" is \"3\", not a number"}},
      {"fractional width", R"({"width":3.5,"height":2,"layers":[]})", {"\"width\" is 3.5, not a whole number"}},
      {"layers not array", R"({"width":3,"height":2,"layers":{}})", {"\"layers\" is an object"}},
      {"infinite map", R"({"width":3,"height":2,"infinite":true,"layers":[]})", {"infinite maps are not supported"}},
      {"chunks",
       MapDoc(R"({"chunks":[{"data":[1]}],"name":"Map","type":"tilelayer"})"),
       {"infinite maps are not supported", "\"chunks\"", "(layer 'Map')"}},
      {"short data", MapDoc(TileLayer("Map", "[1,2,3,4,5]")), {"data has 5 entries, expected 6 (3 x 2) (layer 'Map')"}},
      {"long data",
       MapDoc(TileLayer("bg", "[1,2,3,4,5,6,7]")),
       {"data has 7 entries, expected 6 (3 x 2) (layer 'bg')"}},
      {"empty data", MapDoc(TileLayer("bg", "[]")), {"data has 0 entries, expected 6"}},
      {"text entry",
       MapDoc(TileLayer("Map", R"([1,2,"3",4,5,6])")),
       {"data entry \"3\" is not a number (layer 'Map', index 2)"}},
      {"null entry",
       MapDoc(TileLayer("Map", "[1,2,3,null,5,6]")),
       {"data entry null is not a number (layer 'Map', index 3)"}},
      {"nested entry",
       MapDoc(TileLayer("Map", "[1,[2],3,4,5,6]")),
       {"data entry is an array", "(layer 'Map', index 1)"}},
      {"negative entry",
       MapDoc(TileLayer("Map", "[1,2,3,4,-5,6]")),
       {"tile number -5 is negative (layer 'Map', index 4)"}},
      {"entry past 32 bits",
       MapDoc(TileLayer("Map", "[1,2,3,4,5,4294967296]")),
       {"tile number 4294967296 does not fit in 32 bits (layer 'Map', index 5)"}},
      {"entry far past 64 bits",
       MapDoc(TileLayer("Map", "[1,2,3,4,5,123456789012345678901234567890]")),
       {"does not fit in 32 bits (layer 'Map', index 5)"}},
      {"fractional entry",
       MapDoc(TileLayer("Map", "[1,2.5,3,4,5,6]")),
       {"tile number 2.5 is not a whole number (layer 'Map', index 1)"}},
      {"unnamed layer",
       MapDoc(TileLayer("Map", six) + "," + R"({"data":[1],"type":"tilelayer"})"),
       {"data has 1 entries, expected 6 (3 x 2) (layer #1)"}},
      {"data is a number",
       MapDoc(TileLayer("Map", "5")),
       {"\"data\" is 5, neither an array nor base64 text (layer 'Map')"}},
      {"text data, no encoding",
       MapDoc(TileLayer("Map", "\"AAAA\"")),
       {"\"data\" is text but \"encoding\" is not \"base64\" (layer 'Map')"}},
      {"array data, base64",
       MapDoc(TileLayer("Map", six, b64)),
       {"\"data\" is an array but \"encoding\" is \"base64\""}},
      {"unknown encoding",
       MapDoc(TileLayer("Map", six, R"("encoding":"xml",)")),
       {"unknown \"encoding\" \"xml\" (layer 'Map')"}},
      {"zstd",
       MapDoc(TileLayer("Map", "\"AAAA\"", R"("compression":"zstd","encoding":"base64",)")),
       {"zstd compression is not supported", "(layer 'Map')"}},
      {"unknown compression",
       MapDoc(TileLayer("Map", "\"AAAA\"", R"("compression":"lz4","encoding":"base64",)")),
       {"unknown \"compression\" \"lz4\""}},
      {"bad base64",
       MapDoc(TileLayer("Map", "\"AAAA%AAA\"", b64)),
       {"bad base64 character '%' at position 4 (layer 'Map')"}},
      {"base64 too short",
       MapDoc(TileLayer("Map", "\"" + Base64(TileBytes({1, 2, 3, 4, 5})) + "\"", b64)),
       {"data holds 20 bytes, expected 24 (4 for each of 6 tiles) (layer 'Map')"}},
      {"zlib too short",
       MapDoc(TileLayer("Map", "\"" + Base64(Zlib(TileBytes({1, 2, 3, 4, 5}))) + "\"",
                        R"("compression":"zlib","encoding":"base64",)")),
       {"zlib data inflates to 20 bytes, expected 24 (layer 'Map')"}},
      {"zlib too long",
       MapDoc(TileLayer("Map", "\"" + Base64(Zlib(TileBytes({1, 2, 3, 4, 5, 6, 7}))) + "\"",
                        R"("compression":"zlib","encoding":"base64",)")),
       {"zlib data inflates past the declared 24 bytes (layer 'Map')"}},
      {"gzip labelled zlib",
       MapDoc(TileLayer("Map", "\"" + Base64(Gzip(TileBytes(kFlagged))) + "\"",
                        R"("compression":"zlib","encoding":"base64",)")),
       {"zlib data is damaged", "(layer 'Map')"}},
      {"group not a group",
       MapDoc(R"({"layers":[],"name":"g","type":"tilelayer"})"),
       {"nested \"layers\"", "(layer 'g')"}},
      {"layer entry not object", MapDoc("5"), {"entry 0 of \"layers\" is not an object"}},
      {"layer name not text", MapDoc(R"({"name":5,"type":"tilelayer"})"), {"\"name\" is 5, not text (layer #0)"}},
      {"error in a group",
       MapDoc(R"({"layers":[)" + TileLayer("inner", "[1]") + R"(],"name":"g","type":"group"})"),
       {"data has 1 entries, expected 6 (3 x 2) (layer 'inner')"}},
      {"object not object",
       MapDoc(ObjectLayer("Collider", "7")),
       {"entry 0 of \"objects\" is not an object (layer 'Collider')"}},
      {"object x text",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("x":"abc","y":0)"))),
       {"object \"x\" is \"abc\", not a number (layer 'Collider', object 0)"}},
      {"object y bool",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("x":1,"y":true)"))),
       {"object \"y\" is true, not a number"}},
      {"object x infinite text",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("x":"inf","y":0)"))),
       {"object \"x\" is \"inf\", not a number"}},
      {"object x overflow",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("x":1e999,"y":0)"))),
       {"malformed JSON", "too big"}},
      {"polygon point fraction",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("x":0,"y":0)") + "," +
                                          ObjectJson(R"("polygon":[{"x":0,"y":0},{"x":1.5,"y":0}],"x":0,"y":0)"))),
       {"polygon point x is 1.5, not a whole number of pixels (layer 'Collider', object 1, point 1)"}},
      {"polygon point text",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":[{"x":0,"y":"abc"}],"x":0,"y":0)"))),
       {"polygon point y is \"abc\", not a number (layer 'Collider', object 0, point 0)"}},
      {"polygon point NaN text",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":[{"x":"NaN","y":0}],"x":0,"y":0)"))),
       {"polygon point x is \"NaN\", not a number"}},
      {"polygon point null",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":[{"x":null,"y":0}],"x":0,"y":0)"))),
       {"polygon point x is null, not a number"}},
      {"polygon point huge",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":[{"x":0,"y":3000000000}],"x":0,"y":0)"))),
       {"polygon point y is 3000000000, out of range"}},
      {"polygon point missing y",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":[{"x":0}],"x":0,"y":0)"))),
       {"polygon point has no \"y\" (layer 'Collider', object 0, point 0)"}},
      {"polygon not array",
       MapDoc(ObjectLayer("Collider", ObjectJson(R"("polygon":3,"x":0,"y":0)"))),
       {"\"polygon\" is 3, not an array"}},
      {"property without name",
       MapDoc(ObjectLayer("Chui ong", ObjectJson(R"("properties":[{"value":1}],"x":0,"y":0)"))),
       {"a property has no \"name\" (layer 'Chui ong', object 0)"}},
      {"gid negative", MapDoc(ObjectLayer("Item", ObjectJson(R"("gid":-1,"x":0,"y":0)"))), {"object \"gid\" is -1"}},
      {"tileset image not text",
       R"({"width":3,"height":2,"layers":[],"tilesets":[{"image":1}]})",
       {"tileset 0 \"image\" is 1, not text"}},
      {"tileset firstgid zero",
       R"({"width":3,"height":2,"layers":[],"tilesets":[{"firstgid":0}]})",
       {"tileset 0 \"firstgid\" is 0"}},
      {"control characters in names", MapDoc(TileLayer("a\\nb", "[1]")), {"(layer 'a?b')"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = MustFail(c.text);
    for (const std::string& part : c.says) EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}

// Tile arrays are read in bulk, ahead of the JSON reader: the numbers come out the same whatever
// the spacing, and text that is not JSON is still caught at the character where it goes wrong.
TEST(TiledData, TileArraysReadInBulkKeepEveryCheck) {
  // Spaces, tabs and both kinds of line end stand between the entries, along with the largest
  // 32-bit number. 4294967295 is 0xFFFFFFFF and keeps its low 28 bits, 0x0FFFFFFF; 2147483649 is
  // 0x80000001 and becomes 1.
  const Map spaced = MustParse(MapDoc(TileLayer("Map", "[ 4294967295 ,0,\n\t3 , 2147483649,10,\r\n6 ]")));
  ASSERT_EQ(spaced.layers.size(), 1u);
  EXPECT_EQ(spaced.layers[0].data, (std::vector<int32_t>{0x0FFFFFFF, 0, 3, 1, 10, 6}));
  struct Case {
    const char* name;
    std::string data;
    char at;  // the first character of this kind after the '[' is where the fault is reported
    const char* says;
  };
  // A leading zero is reported as a missing comma because 0 is already a whole JSON number: in
  // [1,02 the fault is the 2 that follows it.
  const Case cases[] = {
      {"trailing comma", "[1,2,3,4,5,6,]", ']', "Invalid value"},
      {"trailing comma and space", "[1,2,3,4,5,6, ]", ']', "Invalid value"},
      {"two commas", "[1,2,,3,4,5,6]", ',', "Invalid value"},
      {"missing comma", "[1,2 3,4,5,6]", '3', "Missing a comma"},
      {"leading zero", "[1,02,3,4,5,6]", '2', "Missing a comma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = MapDoc(TileLayer("Map", c.data));
    // The expected offset is counted from the start of the whole document, so the array has to be
    // located inside the finished text first.
    const size_t array = text.find(c.data);
    ASSERT_NE(array, std::string::npos);
    size_t at = text.find(c.at, array + 1);
    // The first comma in this array is a legal one, so searching for a single character would stop
    // too early. In [1,2,,3 the pair starts at index 4 and the fault is its second comma, at index
    // 5.
    if (std::string_view(c.name) == "two commas") at = text.find(",,", array) + 1;
    const std::string message = MustFail(text);
    // The space after the number keeps a longer offset from matching, such as 123 when 12 is
    // expected.
    EXPECT_NE(message.find("malformed JSON at offset " + std::to_string(at) + " "), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

// Nesting is tried through tile data, through a key the reader has no use for, and through groups,
// since each could be handled by different code. These texts are never closed, so the depth
// message also shows that reading stopped at the limit and not at the end of the text.
TEST(TiledErrors, DeepNestingIsRefusedWithoutRecursing) {
  // The reader never recurses: 100000 levels would overflow a recursive parser's stack.
  const std::string deepArrays(100000, '[');  // inside a layer's "data"
  std::string deepObjects;
  for (int i = 0; i < 100000; ++i) deepObjects += "{\"a\":";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"arrays in a layer", MapDoc(TileLayer("Map", deepArrays))},
      {"objects in an unknown key", R"({"width":3,"height":2,"x":)" + deepObjects},
      {"groups in groups",
       [] {
         std::string s = R"({"width":3,"height":2,"layers":[)";
         // Each group opens an object and an array. With the root object and its "layers" array,
         // 40 groups make 2 + 80 = 82 levels, past the 64 allowed.
         for (int i = 0; i < 40; ++i) s += R"({"type":"group","layers":[)";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = MustFail(c.text);
    EXPECT_NE(message.find("nest deeper than 64 levels at offset"), std::string::npos) << message;
  }
  // Up to the limit is fine: groups nested as deep as they may go.
  std::string s = R"({"width":3,"height":2,"layers":[)";
  // The root and its "layers" take 2 levels, each group 2, and the tile layer with its "data"
  // array 2 more. For a limit of 64 this gives 61 / 2 = 30 groups, and 2 + 60 + 2 = 64 levels,
  // exactly the limit. One more group would be refused.
  const int groups = (kMaxDepth - 3) / 2;
  for (int i = 0; i < groups; ++i) s += R"({"type":"group","layers":[)";
  s += TileLayer("deep", "[1,2,3,4,5,6]");
  // Closes the array and the object of each group; the line after the loop does the same for the
  // root.
  for (int i = 0; i < groups; ++i) s += "]}";
  s += "]}";
  const Map map = MustParse(s);
  ASSERT_EQ(map.layers.size(), 1u);
  EXPECT_EQ(map.layers[0].name, "deep");
}

// The reader must stop inflating as soon as the output passes what the map declares, whatever the
// stream would still give.
TEST(TiledErrors, InflateBombIsCutAtTheDeclaredSize) {
  // 16 MB of zeros compress to about 16 KB; the map declares 3 x 2 tiles, 24 bytes.
  const std::string zeros(16u << 20, '\0');
  for (const char* compression : {"zlib", "gzip"}) {
    SCOPED_TRACE(compression);
    // One side is made a std::string so that the text is compared and not two pointers.
    const std::string packed = std::string(compression) == "zlib" ? Zlib(zeros) : Gzip(zeros);
    // Makes sure the input really is small. In base64 it stays below 27 KB, so the refusal cannot
    // come from the limit on the document's size.
    ASSERT_LT(packed.size(), 20000u);
    const std::string extra = std::string(R"("compression":")") + compression + R"(","encoding":"base64",)";
    const std::string message = MustFail(MapDoc(TileLayer("Map", "\"" + Base64(packed) + "\"", extra)));
    EXPECT_NE(message.find(std::string(compression) + " data inflates past the declared 24 bytes (layer 'Map')"),
              std::string::npos)
        << message;
  }
}

TEST(TiledErrors, TooManyTilesOverAllLayersIsRefused) {
  // Each layer is legal on its own (2000 x 2000 tiles); five of them pass the total limit.
  const std::string zeros(2000u * 2000u * 4u, '\0');
  // Packed once and reused for each layer. Uncompressed, a single layer would be 16 million bytes
  // before base64, and four of them would pass the limit on the document's text.
  const std::string data = "\"" + Base64(Zlib(zeros)) + "\"";
  std::string layers;
  for (int i = 0; i < 4; ++i)
    layers += std::string(i ? "," : "") +
              TileLayer("L" + std::to_string(i), data, R"("compression":"zlib","encoding":"base64",)");
  // 4 x 4000000 is 16000000, exactly the total allowed, so the limit itself is still accepted.
  // TileLayer always writes a width of 3 and a height of 2, so this also shows that the expected
  // tile count comes from the map's size and not from the layer's.
  const Map ok = MustParse(MapDoc(layers, 2000, 2000));
  ASSERT_EQ(ok.layers.size(), 4u);
  EXPECT_EQ(ok.layers[3].data.size(), 4000000u);
  // The fifth layer brings the sum to 20000000 tiles, although it is no larger than the four that
  // were accepted.
  layers += "," + TileLayer("L4", data, R"("compression":"zlib","encoding":"base64",)");
  EXPECT_NE(MustFail(MapDoc(layers, 2000, 2000)).find("more than 16000000 tiles in all"), std::string::npos);
}

TEST(TiledErrors, OversizedDocumentIsRefusedBeforeParsing) {
  // One byte over the limit, the smallest text that must be refused. It is all spaces, which would
  // otherwise be reported as malformed JSON, so a message about the size shows that the length is
  // checked first.
  const std::string big(kMaxTextBytes + 1, ' ');
  EXPECT_NE(MustFail(big).find("at most 33554432 are allowed"), std::string::npos);
}
