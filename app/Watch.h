#pragma once
// The designer's loop: while a map file named by --map is played, a save of it (from the Tiled
// editor, say) reloads the level within half a second: the file is looked at every quarter of a
// second and read once it has stood still for one look, so a save caught half-written is not
// taken for a broken one. The hero keeps his spot when it is
// still free in the new map, else he starts again at its start; a save that cannot be loaded says
// why in one line and the level that was playing goes on.
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/core/LevelStart.h"

namespace lumbro {

struct GameWorld;

class MapWatch final {
 public:
  /// Watches the file of choice.mapPath, whose level was just started.
  explicit MapWatch(LevelChoice choice);
  /// Once a frame: every kPollFrames it looks at the file, and reloads once a change has stood
  /// for one look. Returns true when it reloaded the level.
  bool Poll(const GameWorld& w, long frame);
  /// The last reload's error line (empty after a good one).
  const std::string& LastError() const { return m_error; }

  static constexpr long kPollFrames = 15;

 private:
  bool Reload(const GameWorld& w);

  LevelChoice m_choice;
  std::filesystem::file_time_type m_time{};
  std::uintmax_t m_size = 0;
  bool m_pending = false;  ///< changed at the last look; read at the next if it stood still
  std::string m_text;      ///< the file as last read
  std::string m_error;
};

}  // namespace lumbro
