// How long a large map takes to read, and the comparison behind the reader's JSON library.
//
// The map is made here: 500 x 80 tiles with the four classic tile layers and three more, plus
// ground polygons, pipes, coins, enemies and boxes, laid out the way Tiled writes it (about 4 MB,
// far beyond the levels we ship). Each library is measured parsing alone and parsing plus reading
// the same fields into eng::tiled::Map, the work a level load pays for.
//
// simdjson's DOM is the fastest with a parser kept between loads and about even with RapidJSON
// when each load makes its own, but it reports no position for a syntax error; its on-demand
// reader does not validate what it skips. The map reader streams RapidJSON's events (recursive, its
// depth bounded by the reader's own limit), which gives error offsets and numbers as written.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <simdjson.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tiled/TiledMap.h"

namespace {

using eng::tiled::Layer;
using eng::tiled::Map;

// A tile layer holds 500 x 80 = 40000 tiles. TileLayer also writes 80 and 500 as literals into
// each layer's text, so a change here has to be made there too.
constexpr int kWidth = 500, kHeight = 80;

// Takes three bytes at a time as one 24-bit number and writes it as four six-bit letters. A short
// last group is filled with zero bits and marked with '=': the single byte 0x41 gives 16, 16 and
// no more, so "QQ==".
std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast through uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended, and in the second and third place it would overwrite the bits of
    // the bytes before it.
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    // One byte in the last group leaves two '=' and two bytes leave one, so the length of the
    // output is a multiple of four.
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::string Zlib(const std::string& bytes) {
  // compressBound gives the largest size the result can have, so compress2 can't run out of room.
  // The variable goes in as the buffer's capacity and comes back as the length really written.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("compress2");
  // Cuts off the unused tail; without this the zero bytes behind the stream would be encoded too.
  out.resize(size);
  return out;
}

// Tiled's layout: one member a line, indented; tile data on one line.
class MapWriter final {
 public:
  explicit MapWriter(bool zlibLayers) : zlib(zlibLayers) {}
  MapWriter(const MapWriter&) = delete;
  MapWriter& operator=(const MapWriter&) = delete;

  // Builds the document from top to bottom by appending to text. Meant for one call per writer:
  // the text starts anew, but the object ids and the random numbers run on, so a second call would
  // give a different map.
  std::string Write() {
    text =
        "{ \"compressionlevel\":-1,\n \"height\":" + std::to_string(kHeight) + ",\n \"infinite\":false,\n \"layers\":[";
    // Layer ids are given out in file order. Seven tile layers and six object layers take 1 to 13,
    // which leaves 14 for nextlayerid.
    int id = 1;
    const char* tileLayers[] = {"bg", "Map", "Item", "Monster", "Tiles 1", "Tiles 2", "Tiles 3"};
    for (const char* name : tileLayers) TileLayer(name, id++);
    // ObjectLayer writes what surrounds the objects and calls the lambda with 0 to count - 1 for
    // the objects themselves. The six counts add up to 6000 objects.
    ObjectLayer("Collider", id++, 1500, [this](int i) { Polygon(i); });
    ObjectLayer("Chui ong", id++, 200, [this](int i) { Pipe(i); });
    // The empty braces make a null kind, so a coin is a point with no properties, the shortest
    // kind of object with a body member.
    ObjectLayer("coins", id++, 2000, [this](int i) { Point(i, {}); });
    ObjectLayer("enemies", id++, 700, [this](int i) { Point(i, kEnemies[i % 4]); });
    ObjectLayer("physics", id++, 1000, [this](int i) { Box(i); });
    ObjectLayer("bonus_blocks", id++, 600, [this](int i) { Point(i, "coin"); });
    text.pop_back();  // the last layer's comma
    text += "],\n \"nextlayerid\":" + std::to_string(id) +
            ",\n \"orientation\":\"orthogonal\",\n"
            " \"tileheight\":56,\n \"tilesets\":[\n        {\n         \"columns\":16,\n         \"firstgid\":1,\n"
            "         \"image\":\"map1.png\",\n         \"name\":\"map1\",\n         \"tilecount\":256,\n"
            "         \"tileheight\":56,\n         \"tilewidth\":56\n        }],\n \"tilewidth\":56,\n"
            " \"type\":\"map\",\n \"version\":\"1.8\",\n \"width\":" +
            std::to_string(kWidth) + "\n}";
    return text;
  }

 private:
  static constexpr const char* kEnemies[] = {"worm", "snail", "frog", "cactus"};

  // Writes one tile layer, its tiles either as a JSON array or as compressed base64. The random
  // numbers are drawn before that choice is made, so both forms of the map hold the same tiles.
  void TileLayer(const char* name, int id) {
    std::vector<uint32_t> tiles(kWidth * kHeight);
    for (uint32_t& t : tiles) {
      // A draw from 0 to 99 decides what the tile is: below 55 it is empty (0), from 55 on it
      // takes a second draw for an id from 1 to 200, and the four values 96 to 99 also set the top
      // bit.
      const uint32_t r = random() % 100;
      t = r < 55 ? 0 : 1 + random() % 200;
      if (r > 95) t |= 0x80000000u;  // mirrored tiles make ten-digit numbers
    }
    text += "\n        {\n";
    if (zlib) {
      std::string bytes;
      // The bytes of a tile go out lowest first, whatever the machine's own order: 0x80000005
      // becomes 05 00 00 80. A layer is 160000 bytes before compression.
      for (uint32_t t : tiles)
        for (int s = 0; s < 32; s += 8) bytes += static_cast<char>(t >> s & 0xff);
      text += "         \"compression\":\"zlib\",\n         \"data\":\"" + Base64(Zlib(bytes)) +
              "\",\n         \"encoding\":\"base64\",\n";
    } else {
      text += "         \"data\":[";
      for (size_t i = 0; i < tiles.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(tiles[i]);
      }
      text += "],\n";
    }
    text += "         \"height\":80,\n         \"id\":" + std::to_string(id) + ",\n         \"name\":\"" + name +
            "\",\n         \"opacity\":1,\n         \"type\":\"tilelayer\",\n         \"visible\":true,\n"
            "         \"width\":500,\n         \"x\":0,\n         \"y\":0\n        },";
  }

  // The body appends one whole object and no separator after it; the separators are written here,
  // before each object but the first, so the array has no trailing comma.
  template <typename Body>
  void ObjectLayer(const char* name, int id, int count, Body body) {
    text += "\n        {\n         \"draworder\":\"topdown\",\n         \"id\":" + std::to_string(id) +
            ",\n         \"name\":\"" + name + "\",\n         \"objects\":[";
    for (int i = 0; i < count; ++i) {
      text += i ? ", \n" : "\n";
      body(i);
    }
    text +=
        "],\n         \"opacity\":1,\n         \"type\":\"objectgroup\",\n         \"visible\":true,\n"
        "         \"x\":0,\n         \"y\":0\n        },";
  }

  // An object's members in Tiled's (alphabetical) order: Begin writes those before the body's,
  // each body member ends with ",\n", End closes with those after.
  void Begin(double x, double y, double w, double h) {
    // The id is counted up before use and never set back between layers, so object ids start at 1
    // and are unique in the whole map.
    text += "                {\n                 \"height\":" + Number(h) +
            ",\n                 \"id\":" + std::to_string(++objectId) + ",\n                 \"name\":\"\",\n";
    // There is room for one object's closing members only, so each Begin needs its End before the
    // next Begin.
    pendingXywh =
        ",\n                 \"rotation\":0,\n                 \"type\":\"\",\n                 \"visible\":true,\n"
        "                 \"width\":" +
        Number(w) + ",\n                 \"x\":" + Number(x) + ",\n                 \"y\":" + Number(y) +
        "\n                }";
  }
  void End() {
    // The text held back by Begin starts with its own ",\n", which takes the place of the one
    // removed. For an object without body members, such as a Box, the one removed is the one after
    // "name".
    text.resize(text.size() - 2);  // the last ",\n"
    text += pendingXywh;
  }
  // Places the polygons in the lower half of the map, rows 40 to 79, with four, five or six points
  // each. The points zigzag between 0 and 56: four of them are (0,0), (56,56), (112,0), (168,56).
  // They are written as whole numbers because the RapidJSON DOM loop takes them with GetInt.
  void Polygon(int i) {
    Begin(56.0 * (i % 500), 56.0 * (40 + i % 40), 0, 0);
    text += "                 \"polygon\":[";
    const int points = 4 + i % 3;
    for (int p = 0; p < points; ++p)
      text += std::string(p ? "," : "") +
              "\n                        {\n                         \"x\":" + std::to_string(56 * p) +
              ",\n                         \"y\":" + std::to_string(p % 2 ? 56 : 0) + "\n                        }";
    text += "],\n";
    End();
  }
  // A pipe is two tiles wide and one high, and the 200 of them stand side by side from x 0 to
  // 22400. Its properties are an unquoted int and an unquoted bool; with the strings from Point,
  // the readers meet three kinds of value.
  void Pipe(int i) {
    Begin(112.0 * i, 448, 112, 56);
    text +=
        "                 \"properties\":[\n                        {\n                         \"name\":\"Level\","
        "\n                         \"type\":\"int\",\n                         \"value\":" +
        std::to_string(i % 9) +
        "\n                        }, \n                        {\n                         \"name\":\"Ngang\","
        "\n                         \"type\":\"bool\",\n                         \"value\":" +
        (i % 2 ? "true" : "false") + "\n                        }],\n";
    End();
  }
  // A null or empty kind leaves the properties out altogether.
  void Point(int i, const char* kind) {
    // Odd objects are set half a pixel to the right, so the map has fractional numbers to parse as
    // well as whole ones: object 1 is at x 32.5, object 2 at 64.
    Begin(32.0 * (i % 700) + 0.5 * (i % 2), 32.0 * (i % 40), 0, 0);
    text += "                 \"point\":true,\n";
    if (kind != nullptr && *kind)
      text +=
          "                 \"properties\":[\n                        {\n                         \"name\":\"1\","
          "\n                         \"type\":\"string\",\n                         \"value\":\"" +
          std::string(kind) + "\"\n                        }],\n";
    End();
  }
  void Box(int i) {  // other maps' ground
    Begin(32.0 * i, 2400, 96, 32);
    End();
  }
  // to_chars without a precision gives the shortest text that reads back as the same double, so
  // 448.0 is written as "448" and 32.5 as "32.5". It writes no terminating zero, hence the length
  // taken from r.ptr.
  static std::string Number(double d) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
  }
  // Dropping the lowest bit leaves a value under 2^31, which fits a long of 32 bits too. The
  // result is therefore never negative, and the remainders taken from it stay in range.
  long random() { return static_cast<long>(rng() >> 1); }

  bool zlib;
  std::string text;
  // The closing members of the object that is open, between Begin and End.
  std::string pendingXywh;
  int objectId = 0;
  // The seed is fixed and the standard lays down the sequence of mt19937, so each run and each
  // writer gets the same tiles.
  std::mt19937 rng{1234};
};

// Made at the first call and kept. The benchmarks fetch it before their timed loops, so making the
// map is in none of the figures, and they share the same bytes.
const std::string& ArrayMap() {
  static const std::string text = MapWriter(false).Write();
  return text;
}
const std::string& ZlibMap() {
  static const std::string text = MapWriter(true).Write();
  return text;
}

// Timings on a shared machine wander; the fastest of several runs is the figure to compare.
void Setup(benchmark::internal::Benchmark* b) {
  // The minimum is added beside the library's own statistics over the repetitions. The function
  // gets one value per repetition, so v is not empty when it is dereferenced.
  b->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

// Call it after the loop, with the map as the last iteration left it. The counters show whether
// the loops did the same work: the DOM and on-demand loops keep each layer and object, so they
// come to 13 layers and 6000 objects.
void Report(benchmark::State& state, const std::string& text, const Map& map) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  size_t objects = 0;
  for (const Layer& l : map.layers) objects += l.objects.size();
  state.counters["layers"] = static_cast<double>(map.layers.size());
  state.counters["objects"] = static_cast<double>(objects);
}

// ---- the reader ---------------------------------------------------------------------------

void BM_Reader(benchmark::State& state, const std::string& text) {
  // Declared outside the loop, so one Map is handed to Parse again and again, and the destruction
  // of the last one is not timed.
  Map map;
  for (auto _ : state) {
    eng::tiled::ParseError err;
    if (!eng::tiled::Parse(text, "bench.json", map, err)) {
      state.SkipWithError(err.message.c_str());
      return;
    }
    // Makes the result count as used, so that the optimizer can't drop the work that led to it.
    benchmark::DoNotOptimize(map.layers.data());
  }
  Report(state, text, map);
}
// The two inputs differ only in how the tile data is written, so the gap between the figures comes
// from that encoding.
BENCHMARK_CAPTURE(BM_Reader, array_data, ArrayMap())->Apply(Setup);
BENCHMARK_CAPTURE(BM_Reader, base64_zlib, ZlibMap())->Apply(Setup);

// ---- RapidJSON ----------------------------------------------------------------------------

// RapidJSON's event parse of the same bytes with a handler that builds nothing, with the reader's
// settings (in place, recursive, numbers parsed, UTF-8 checked) and with each of them changed, so
// the fastest way RapidJSON reads these bytes is in the list.
template <unsigned kFlags>
void BM_RapidJson_Events_Parse(benchmark::State& state) {
  const std::string& text = ArrayMap();
  for (auto _ : state) {
    // BaseReaderHandler accepts each event and does nothing with it, which leaves the cost of the
    // parse itself.
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    // Parsing in place writes decoded strings over the input, so each iteration needs its own copy
    // of the shared text. The copy is part of the figure, also for the variant that doesn't parse
    // in place.
    std::string buffer = text;
    // The stream has no length and stops at the terminating zero, which std::string keeps behind
    // its data.
    rapidjson::InsituStringStream stream(buffer.data());
    if (reader.Parse<kFlags>(stream, handler).IsError()) state.SkipWithError("parse");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
constexpr unsigned kReaderFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
BENCHMARK_TEMPLATE(BM_RapidJson_Events_Parse, kReaderFlags)
    ->Name("BM_RapidJson_Events_Parse/reader_flags")
    ->Apply(Setup);
// The iterative parser keeps its nesting on a stack of its own instead of recursing.
BENCHMARK_TEMPLATE(BM_RapidJson_Events_Parse, kReaderFlags | rapidjson::kParseIterativeFlag)
    ->Name("BM_RapidJson_Events_Parse/iterative")
    ->Apply(Setup);
// Numbers reach the handler as text, so the conversion to int or double is left out.
BENCHMARK_TEMPLATE(BM_RapidJson_Events_Parse, kReaderFlags | rapidjson::kParseNumbersAsStringsFlag)
    ->Name("BM_RapidJson_Events_Parse/numbers_as_text")
    ->Apply(Setup);
BENCHMARK_TEMPLATE(BM_RapidJson_Events_Parse, rapidjson::kParseInsituFlag)
    ->Name("BM_RapidJson_Events_Parse/no_utf8_check")
    ->Apply(Setup);
// With no flags the strings are decoded into the reader's own buffer, and the UTF-8 check is off
// as well, so no_utf8_check is the variant to compare this one with.
BENCHMARK_TEMPLATE(BM_RapidJson_Events_Parse, 0)->Name("BM_RapidJson_Events_Parse/copied_strings")->Apply(Setup);

template <unsigned kFlags>
bool RapidJsonEvents(const std::string& text) {
  // The same parse as the benchmark above, copy included, but as a plain function, so that the
  // flag variants can stand in one table of pointers.
  rapidjson::BaseReaderHandler<> handler;
  rapidjson::Reader reader;
  std::string buffer = text;
  rapidjson::InsituStringStream stream(buffer.data());
  return !reader.Parse<kFlags>(stream, handler).IsError();
}

// The reader's figure as a ratio: the reader and each RapidJSON floor above in turns, every
// iteration, so a busy machine slows them alike. reader_vs_floor is against the fastest floor.
void BM_Reader_VsFloor(benchmark::State& state) {
  const std::string& text = ArrayMap();
  using Clock = std::chrono::steady_clock;
  // This table and the names below are matched by index and must keep the same order and length.
  bool (*const floors[])(const std::string&) = {RapidJsonEvents<kReaderFlags>,
                                                RapidJsonEvents<kReaderFlags | rapidjson::kParseIterativeFlag>,
                                                RapidJsonEvents<kReaderFlags | rapidjson::kParseNumbersAsStringsFlag>,
                                                RapidJsonEvents<rapidjson::kParseInsituFlag>, RapidJsonEvents<0>};
  const char* names[] = {"reader_flags_ms", "iterative_ms", "numbers_as_text_ms", "no_utf8_check_ms",
                         "copied_strings_ms"};
  std::vector<double> reader;
  std::vector<std::vector<double>> floor(std::size(floors));
  Map map;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    eng::tiled::ParseError err;
    if (!eng::tiled::Parse(text, "bench.json", map, err)) {
      state.SkipWithError(err.message.c_str());
      return;
    }
    // Only the call to Parse and its error object lie between the two clock readings; the copy
    // into the vector comes after.
    reader.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    for (size_t i = 0; i < std::size(floors); ++i) {
      const auto t1 = Clock::now();
      if (!floors[i](text)) state.SkipWithError("parse");
      floor[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
    }
    // The time reported for this benchmark is the reader's alone, in seconds as the library
    // expects. The floors show up in the counters only.
    state.SetIterationTime(reader.back() / 1e3);
  }
  // Takes its vector by value because nth_element reorders it. It needs at least one sample, and
  // with an even number it gives the upper of the two middle ones: the third smallest of four.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  double fastest = 1e300;
  for (size_t i = 0; i < std::size(floors); ++i) {
    const double m = median(floor[i]);
    state.counters[names[i]] = m;
    fastest = std::min(fastest, m);
  }
  // A ratio of medians: 12 ms against a fastest floor of 10 ms gives 1.2, and 1.0 would mean the
  // reader costs no more than the bare parse.
  state.counters["reader_vs_floor"] = median(reader) / fastest;
}
// The two seconds are counted in manual time, that is the reader's, so the run takes longer than
// that by the time of the five floors.
BENCHMARK(BM_Reader_VsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Goes through the members once and compares keys, since each lookup by name in a RapidJSON object
// is a linear search. Keys not listed here are passed over.
void ReadObject(const rapidjson::Value& o, eng::tiled::Object& out) {
  for (auto it = o.MemberBegin(); it != o.MemberEnd(); ++it) {
    // A view into the document, without a copy; it is good only while the document lives.
    const std::string_view key(it->name.GetString(), it->name.GetStringLength());
    const rapidjson::Value& v = it->value;
    if (key == "x")
      out.x = v.GetDouble();
    else if (key == "y")
      out.y = v.GetDouble();
    else if (key == "width")
      out.width = v.GetDouble();
    else if (key == "height")
      out.height = v.GetDouble();
    else if (key == "polygon") {
      out.hasPolygon = true;
      for (const rapidjson::Value& p : v.GetArray()) out.polygon.push_back({p["x"].GetInt(), p["y"].GetInt()});
    } else if (key == "properties") {
      for (const rapidjson::Value& p : v.GetArray()) {
        const rapidjson::Value& value = p["value"];
        // Values are kept as text whatever their type: true becomes "true" and 7 becomes "7". What
        // is neither string nor bool has to be an integer, which holds for the generated map;
        // GetInt64 asserts on anything else.
        out.properties.push_back({p["name"].GetString(), value.IsString() ? value.GetString()
                                                         : value.IsBool() ? (value.GetBool() ? "true" : "false")
                                                                          : std::to_string(value.GetInt64())});
      }
    }
  }
}

// Appends to map.layers without clearing it, so the caller has to pass an empty map.
void ReadLayers(const rapidjson::Value& layers, Map& map) {
  for (const rapidjson::Value& l : layers.GetArray()) {
    Layer layer;
    layer.name = l["name"].GetString();
    layer.type = l["type"].GetString();
    // Tile layers have "data" and object layers have "objects", so both are looked up with
    // FindMember; the index operator asserts when a member is missing.
    if (auto data = l.FindMember("data"); data != l.MemberEnd()) {
      layer.hasData = true;
      layer.data.reserve(data->value.Size());
      // Read as unsigned because a mirrored tile is too big for an int. The mask clears the top
      // four bits, so 2147483653 (0x80000005) becomes 5 and the result fits int32_t.
      for (const rapidjson::Value& t : data->value.GetArray())
        layer.data.push_back(static_cast<int32_t>(t.GetUint() & 0x0FFFFFFFu));
    }
    if (auto objects = l.FindMember("objects"); objects != l.MemberEnd()) {
      layer.hasObjects = true;
      // The object is made in the vector first and filled through the reference, which saves
      // moving it there.
      for (const rapidjson::Value& o : objects->value.GetArray()) ReadObject(o, layer.objects.emplace_back());
    }
    map.layers.push_back(std::move(layer));
  }
}

void BM_RapidJson_Dom_Parse(benchmark::State& state) {
  const std::string& text = ArrayMap();
  for (auto _ : state) {
    // A new document for each load, so its allocations, and freeing them, are part of the figure.
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) state.SkipWithError("parse");
    benchmark::DoNotOptimize(doc.IsObject());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJson_Dom_Parse)->Apply(Setup);

void BM_RapidJson_Dom_ParseAndRead(benchmark::State& state) {
  const std::string& text = ArrayMap();
  Map map;
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) state.SkipWithError("parse");
    // ReadLayers only appends; without this the layers of each iteration would pile up on those
    // before.
    map = Map{};
    map.width = doc["width"].GetInt();
    map.height = doc["height"].GetInt();
    ReadLayers(doc["layers"], map);
    benchmark::DoNotOptimize(map.layers.data());
  }
  Report(state, text, map);
}
BENCHMARK(BM_RapidJson_Dom_ParseAndRead)->Apply(Setup);

// ---- simdjson -----------------------------------------------------------------------------

// The text arrives as a std::string from the asset store; simdjson wants padding behind it, so the
// copy into a padded buffer is part of every simdjson figure.

void ReadObject(simdjson::dom::object o, eng::tiled::Object& out) {
  // The same walk as the RapidJSON version, so both fill the same fields. The conversions written
  // as casts throw simdjson_error when the type doesn't fit; a whole number is accepted as a
  // double.
  for (auto field : o) {
    const std::string_view key = field.key;
    const simdjson::dom::element v = field.value;
    if (key == "x")
      out.x = double(v);
    else if (key == "y")
      out.y = double(v);
    else if (key == "width")
      out.width = double(v);
    else if (key == "height")
      out.height = double(v);
    else if (key == "polygon") {
      out.hasPolygon = true;
      for (simdjson::dom::element p : v.get_array())
        out.polygon.push_back({static_cast<int>(int64_t(p["x"])), static_cast<int>(int64_t(p["y"]))});
    } else if (key == "properties") {
      for (simdjson::dom::element p : v.get_array()) {
        const simdjson::dom::element value = p["value"];
        std::string text = value.is_string() ? std::string(std::string_view(value))
                           : value.is_bool() ? (bool(value) ? "true" : "false")
                                             : std::to_string(int64_t(value));
        out.properties.push_back({std::string(std::string_view(p["name"])), std::move(text)});
      }
    }
  }
}

void ReadLayers(simdjson::dom::array layers, Map& map) {
  for (simdjson::dom::object l : layers) {
    Layer layer;
    layer.name = std::string_view(l["name"]);
    layer.type = std::string_view(l["type"]);
    simdjson::dom::array data;
    // Asking through get() returns an error code for a missing member, where the cast used for
    // name and type would throw.
    if (l["data"].get(data) == simdjson::SUCCESS) {
      layer.hasData = true;
      layer.data.reserve(data.size());
      for (simdjson::dom::element t : data) layer.data.push_back(static_cast<int32_t>(uint64_t(t) & 0x0FFFFFFFu));
    }
    simdjson::dom::array objects;
    if (l["objects"].get(objects) == simdjson::SUCCESS) {
      layer.hasObjects = true;
      for (simdjson::dom::object o : objects) ReadObject(o, layer.objects.emplace_back());
    }
    map.layers.push_back(std::move(layer));
  }
}

void BM_Simdjson_Dom_Parse(benchmark::State& state, bool freshParser) {
  const std::string& text = ArrayMap();
  simdjson::dom::parser kept;
  for (auto _ : state) {
    // The two variants run the same code and differ in which parser is used. A parser allocates
    // its buffers when it parses, so the unused one costs little, while the kept one reuses its
    // buffers from the second iteration on.
    simdjson::dom::parser fresh;
    simdjson::dom::parser& parser = freshParser ? fresh : kept;
    const simdjson::padded_string padded(text);
    // The element points into the parser's memory, so it is good only until that parser parses
    // again or is destroyed.
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc) != simdjson::SUCCESS) state.SkipWithError("parse");
    benchmark::DoNotOptimize(doc.is_object());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_Simdjson_Dom_Parse, parser_kept, false)->Apply(Setup);
BENCHMARK_CAPTURE(BM_Simdjson_Dom_Parse, parser_per_load, true)->Apply(Setup);

void BM_Simdjson_Dom_ParseAndRead(benchmark::State& state, bool freshParser) {
  const std::string& text = ArrayMap();
  simdjson::dom::parser kept;
  Map map;
  for (auto _ : state) {
    simdjson::dom::parser fresh;
    simdjson::dom::parser& parser = freshParser ? fresh : kept;
    const simdjson::padded_string padded(text);
    simdjson::dom::element doc;
    if (parser.parse(padded).get(doc) != simdjson::SUCCESS) {
      state.SkipWithError("parse");
      return;
    }
    // Starts from an empty map for the same reason as in the RapidJSON loop: the layers are
    // appended.
    map = Map{};
    map.width = static_cast<int>(int64_t(doc["width"]));
    map.height = static_cast<int>(int64_t(doc["height"]));
    ReadLayers(doc["layers"].get_array(), map);
    benchmark::DoNotOptimize(map.layers.data());
  }
  Report(state, text, map);
}
BENCHMARK_CAPTURE(BM_Simdjson_Dom_ParseAndRead, parser_kept, false)->Apply(Setup);
BENCHMARK_CAPTURE(BM_Simdjson_Dom_ParseAndRead, parser_per_load, true)->Apply(Setup);

// On-demand reads in document order, like the map reader, and can hand over a number's text; it
// does not validate what it skips, which is why it is measured but not used.
void ReadObject(simdjson::ondemand::object o, eng::tiled::Object& out) {
  // The walk moves forward through the text only, so each value has to be read before going on to
  // the next field.
  for (auto field : o) {
    const std::string_view key = field.unescaped_key();
    simdjson::ondemand::value v = field.value();
    if (key == "x") {
      // The token is fetched before the conversion, because the conversion moves the iterator past
      // the number. The DOM loops don't fill xText and yText, so this one does a little more work.
      out.xText = std::string(v.raw_json_token());
      out.x = double(v);
    } else if (key == "y") {
      out.yText = std::string(v.raw_json_token());
      out.y = double(v);
    } else if (key == "width")
      out.width = double(v);
    else if (key == "height")
      out.height = double(v);
    else if (key == "polygon") {
      out.hasPolygon = true;
      for (simdjson::ondemand::object p : v.get_array()) {
        // The fields are matched as they come, so the order of x and y doesn't matter, and one
        // that is missing keeps PolyPoint's default.
        eng::tiled::PolyPoint point;
        for (auto pf : p) {
          const std::string_view k = pf.unescaped_key();
          if (k == "x")
            point.x = static_cast<int>(int64_t(pf.value()));
          else if (k == "y")
            point.y = static_cast<int>(int64_t(pf.value()));
        }
        out.polygon.push_back(point);
      }
    } else if (key == "properties") {
      for (simdjson::ondemand::object p : v.get_array()) {
        eng::tiled::Property prop;
        for (auto pf : p) {
          const std::string_view k = pf.unescaped_key();
          // The value is taken from the field once and held, since type() only looks at it and the
          // read after that uses it up. Strings are unescaped; other kinds are stored as their raw
          // token.
          simdjson::ondemand::value pv = pf.value();
          if (k == "name")
            prop.name = std::string_view(pv);
          else if (k == "value")
            prop.value = pv.type() == simdjson::ondemand::json_type::string ? std::string(std::string_view(pv))
                                                                            : std::string(pv.raw_json_token());
        }
        out.properties.push_back(std::move(prop));
      }
    }
  }
}

void BM_Simdjson_OnDemand_ParseAndRead(benchmark::State& state) {
  const std::string& text = ArrayMap();
  simdjson::ondemand::parser parser;
  Map map;
  for (auto _ : state) {
    // Has to outlive the document: on-demand parsing reads from this buffer all through the walk
    // below.
    const simdjson::padded_string padded(text);
    map = Map{};
    // iterate() checks little of the text, and errors come up as the values are read, so the whole
    // walk is inside the try and one handler ends the benchmark.
    try {
      simdjson::ondemand::document doc = parser.iterate(padded);
      // Matching keys as they come fits a forward-only reader: in the generated map the height
      // stands before the layers and the width after them.
      for (auto field : doc.get_object()) {
        const std::string_view key = field.unescaped_key();
        if (key == "width")
          map.width = static_cast<int>(int64_t(field.value()));
        else if (key == "height")
          map.height = static_cast<int>(int64_t(field.value()));
        else if (key == "layers") {
          for (simdjson::ondemand::object l : field.value().get_array()) {
            Layer layer;
            for (auto lf : l) {
              const std::string_view k = lf.unescaped_key();
              if (k == "name")
                layer.name = std::string_view(lf.value());
              else if (k == "type")
                layer.type = std::string_view(lf.value());
              else if (k == "data") {
                layer.hasData = true;
                // No reserve here, unlike the DOM versions: the length of the array isn't known
                // until it has been walked.
                for (uint64_t t : lf.value().get_array()) layer.data.push_back(static_cast<int32_t>(t & 0x0FFFFFFFu));
              } else if (k == "objects") {
                layer.hasObjects = true;
                for (simdjson::ondemand::object o : lf.value().get_array()) ReadObject(o, layer.objects.emplace_back());
              }
            }
            map.layers.push_back(std::move(layer));
          }
        }
      }
    } catch (const simdjson::simdjson_error& e) {
      state.SkipWithError(e.what());
      return;
    }
    benchmark::DoNotOptimize(map.layers.data());
  }
  Report(state, text, map);
}
BENCHMARK(BM_Simdjson_OnDemand_ParseAndRead)->Apply(Setup);

}  // namespace

// Defines the program's main, so it stands outside the unnamed namespace, and a program can have
// only one.
BENCHMARK_MAIN();
