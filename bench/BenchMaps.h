#pragma once
// Maps made for the benchmarks (and the tests that build the same shapes), and the private
// folder the benchmarks write into. Header-only, so a test can include it too.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/tiled/TiledMap.h"

namespace lumbro::bench {

/// A folder of this process alone under the system's temporary folder, made on first use and
/// removed at exit: two benchmark runs on one machine never share a file.
inline const std::filesystem::path& PrivateDir() {
  struct Dir {
    std::filesystem::path path;
    Dir() {
      std::string pattern = (std::filesystem::temp_directory_path() / "lumbro-bench-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::perror("lumbro bench: cannot make a temporary folder");
        std::exit(1);
      }
      path = pattern;
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

/// Writes text to a file of the private folder and returns its path.
inline std::string WritePrivate(const std::string& name, const std::string& text) {
  const std::filesystem::path p = PrivateDir() / name;
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

/// A map of tools/maps/make_bench_map.py (WIDTH HEIGHT, seed 1) in the private folder, made on
/// the first call: 1200x200 holds 65,610 objects. Empty when the generator cannot run.
inline std::string ToolsBenchMap(const std::string& sourceDir, int w, int h) {
  const std::string out =
      (PrivateDir() / ("make_bench_map_" + std::to_string(w) + "x" + std::to_string(h) + ".json")).string();
  if (std::filesystem::exists(out)) return out;
  const std::string command = "python3 '" + sourceDir + "/tools/maps/make_bench_map.py' " + std::to_string(w) + " " +
                              std::to_string(h) + " '" + out + "'";
  return std::system(command.c_str()) == 0 ? out : std::string();
}

namespace detail {
inline void AppendRow(std::string& out, const std::vector<int>& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(data[i]);
  }
}
inline std::string Box(int id, int x, int y, int w, int h) {
  const std::string ws = std::to_string(w), hs = std::to_string(h);
  return "{\"id\":" + std::to_string(id) + ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
         ",\"polygon\":[{\"x\":0,\"y\":0},{\"x\":" + ws + ",\"y\":0},{\"x\":" + ws + ",\"y\":" + hs +
         "},{\"x\":0,\"y\":" + hs + "}]}";
}
struct Grids {
  int w, h;
  std::vector<int> bg, map, item, monster;
  std::string objects;
  Grids(int width, int height)
      : w(width), h(height), bg(static_cast<size_t>(w * h)), map(bg.size()), item(bg.size()), monster(bg.size()) {}
  void Put(std::vector<int>& layer, int c, int r, int n) {
    if (c >= 0 && c < w && r >= 0 && r < h) layer[static_cast<size_t>(r * w + c)] = n;
  }
  std::string Json() const {
    std::string out = "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + ",\"layers\":[";
    const std::pair<const char*, const std::vector<int>*> layers[] = {
        {"bg", &bg}, {"Map", &map}, {"Item", &item}, {"Monster", &monster}};
    for (const auto& [name, data] : layers) {
      out += "{\"name\":\"" + std::string(name) + "\",\"type\":\"tilelayer\",\"data\":[";
      AppendRow(out, *data);
      out += "]},";
    }
    return out + "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
  }
};
constexpr int kTile = 56;  // map pixels
}  // namespace detail

/// Every layer of a level: a ground band, floors of ground every ten rows, steps, tiles in the
/// background, boxes, coins, walkers, and a collider polygon per ground run. 500x80 holds
/// 9,367 objects, 1200x200 about 65,000.
inline std::string GeneratedMap(int w, int h) {
  std::string bg, map, item, monster, objects;
  int id = 1;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      const bool first = r == 0 && c == 0;
      if (!first) {
        bg += ',';
        map += ',';
        item += ',';
        monster += ',';
      }
      const bool ground = r >= h - 2 || (r % 10 == 9 && (c / 7) % 2 == 0);
      map += ground ? (r == h - 2 || r % 10 == 9 ? "1" : "2") : (c % 13 == 0 && r % 10 == 5 ? "3" : "0");
      bg += (r % 10 < 3 && (c + r) % 9 < 3) ? "23" : ((r % 10 == 8 && c % 11 < 3) ? "35" : "0");
      item += (r == h - 3 && c == 3)
                  ? "45"
                  : ((r % 10 == 6 && c % 17 == 0) ? "5" : ((r % 10 == 6 && c % 17 == 1) ? "7" : "0"));
      monster += (r % 10 == 8 && c % 29 == 0) ? "19" : "0";
    }
    for (int c = 0; c < w;) {
      const bool ground = r >= h - 2 || (r % 10 == 9 && (c / 7) % 2 == 0);
      const bool step = !ground && c % 13 == 0 && r % 10 == 5;
      if (!ground && !step) {
        ++c;
        continue;
      }
      int e = c + 1;
      if (ground)
        while (e < w && (r >= h - 2 || (r % 10 == 9 && (e / 7) % 2 == 0))) ++e;
      if (!objects.empty()) objects += ',';
      objects += detail::Box(id++, c * detail::kTile, r * detail::kTile, (e - c) * detail::kTile, detail::kTile);
      c = e;
    }
  }
  const std::string size = "\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h);
  return "{" + size + ",\"layers\":[{\"name\":\"bg\",\"type\":\"tilelayer\",\"data\":[" + bg + "]}," +
         "{\"name\":\"Map\",\"type\":\"tilelayer\",\"data\":[" + map + "]}," +
         "{\"name\":\"Item\",\"type\":\"tilelayer\",\"data\":[" + item + "]}," +
         "{\"name\":\"Monster\",\"type\":\"tilelayer\",\"data\":[" + monster + "]}," +
         "{\"name\":\"Collider\",\"type\":\"objectgroup\",\"objects\":[" + objects + "]}]}";
}

/// Stacked floors of short platforms, each with its own collider and a walker on it, a coin
/// above the walker and a cloud of background tiles: 1000x200 holds about 85,000 objects, 7,600
/// of them walkers. Every walker is a new pooled copy on a cold build.
inline std::string DenseWalkerMap(int w, int h) {
  detail::Grids g(w, h);
  int id = 1;
  const int groundTop = h - 2;
  for (int c = 0; c < w; ++c) {
    g.Put(g.map, c, groundTop, 1);
    g.Put(g.map, c, groundTop + 1, 2);
  }
  if (!g.objects.empty()) g.objects += ',';
  g.objects += detail::Box(id++, 0, groundTop * detail::kTile, w * detail::kTile, 2 * detail::kTile);
  // Floors of three-tile platforms with gaps of two, every five rows.
  for (int floor = groundTop - 5; floor >= 4; floor -= 5) {
    for (int c = 6; c + 3 <= w - 6; c += 5) {
      for (int x = c; x < c + 3; ++x) g.Put(g.map, x, floor, 4);
      g.Put(g.monster, c + 1, floor - 1, 19);
      g.Put(g.item, c + 1, floor - 3, 26);
      g.Put(g.bg, c + 1, floor - 2, 23);
      g.Put(g.bg, c + 3, floor - 3, 23);
      g.Put(g.bg, c + 4, floor - 1, 35);
      g.Put(g.bg, c + 4, floor - 4, 22);
      g.Put(g.bg, c, floor - 4, 25);
      g.objects += ',' + detail::Box(id++, c * detail::kTile, floor * detail::kTile, 3 * detail::kTile, detail::kTile);
    }
  }
  g.Put(g.item, 2, groundTop - 1, 45);  // the hero's start
  return g.Json();
}

/// The map at path laid end to end `times` times: the tile layers and the ground polygons of
/// every copy, the hero's start, the finish and the other object layers of the first only (the
/// copies are more of the same ground, walkers and boxes). Empty when the map cannot be read.
inline std::string RepeatedMap(const std::string& path, int times) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  eng::tiled::Map src;
  eng::tiled::ParseError err;
  if (!eng::tiled::Parse(text, path, src, err)) return {};
  const int w = src.width * times;
  std::string out = "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(src.height) + ",\"layers\":[";
  bool firstLayer = true;
  for (const eng::tiled::Layer& layer : src.layers) {
    if (!firstLayer) out += ',';
    firstLayer = false;
    out += "{\"name\":\"" + layer.name + "\",\"type\":\"" + layer.type + "\"";
    if (layer.hasData) {
      std::vector<int> data(static_cast<size_t>(w * src.height));
      for (int k = 0; k < times; ++k)
        for (int r = 0; r < src.height; ++r)
          for (int c = 0; c < src.width; ++c) {
            int n = layer.data[static_cast<size_t>(r * src.width + c)];
            if (k > 0 && layer.name == "Item" && (n == 45 || n == 31 || n == 62)) n = 0;
            data[static_cast<size_t>(r * w + k * src.width + c)] = n;
          }
      out += ",\"data\":[";
      detail::AppendRow(out, data);
      out += "]";
    }
    if (layer.hasObjects) {
      out += ",\"objects\":[";
      bool firstObject = true;
      const int copies = layer.name == "Collider" ? times : 1;
      for (int k = 0; k < copies; ++k)
        for (const eng::tiled::Object& o : layer.objects) {
          if (!firstObject) out += ',';
          firstObject = false;
          char pos[64];
          std::snprintf(pos, sizeof pos, "\"x\":%.17g,\"y\":%.17g", o.x + k * src.width * detail::kTile, o.y);
          out += std::string("{") + pos + ",\"width\":" + std::to_string(o.width) +
                 ",\"height\":" + std::to_string(o.height);
          if (!o.name.empty()) out += ",\"name\":\"" + o.name + "\"";
          if (!o.type.empty()) out += ",\"type\":\"" + o.type + "\"";
          if (o.hasPolygon) {
            out += ",\"polygon\":[";
            for (size_t i = 0; i < o.polygon.size(); ++i)
              out += (i ? ",{\"x\":" : "{\"x\":") + std::to_string(o.polygon[i].x) +
                     ",\"y\":" + std::to_string(o.polygon[i].y) + "}";
            out += "]";
          }
          if (!o.properties.empty()) {
            out += ",\"properties\":{";
            for (size_t i = 0; i < o.properties.size(); ++i) {
              const auto& p = o.properties[i];
              out += (i ? ",\"" : "\"") + p.name +
                     "\":" + (p.isText ? "\"" + p.value + "\"" : (p.value.empty() ? "null" : p.value));
            }
            out += "}";
          }
          out += "}";
        }
      out += "]";
    }
    out += "}";
  }
  return out + "]}";
}

}  // namespace lumbro::bench
