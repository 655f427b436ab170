// libFuzzer entry: any bytes given to the map reader must give a map or one line of error,
// never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/tiled/TiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::tiled::Map map;
  eng::tiled::ParseError err;
  const bool ok = eng::tiled::Parse(text, "fuzz.json", map, err);
  // The contract the loaders rely on.
  if (ok != err.message.empty()) std::abort();
  if (!ok && (!map.layers.empty() || err.message.find('\n') != std::string_view::npos)) std::abort();
  if (ok) {
    const size_t cells = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    for (const eng::tiled::Layer& layer : map.layers) {
      if (layer.hasData && layer.data.size() != cells) std::abort();
      for (int32_t t : layer.data)
        if (t < 0) std::abort();
    }
  }
  return 0;
}
