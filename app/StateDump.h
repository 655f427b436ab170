#pragma once
// One-line JSON views of the game for --trace, --dump-state and --dump-level.
#include <string>

namespace eng {
class Scene;
}

namespace lumbro {

struct FrameResult;
struct GameWorld;

/// The state line of the current frame; `frameResult` is what the frame step said of it (what
/// ended the level or the hero, how fast he went); before any frame, an empty one.
void AppendStateLine(std::string& out, const GameWorld& world, long frame, const FrameResult& frameResult);
/// One line per object under the map root, each ending in a newline.
void AppendLevelLines(std::string& out, const GameWorld& world);
/// The page shown and the names a scripted click can press on it now, as one line.
void AppendUiLine(std::string& out, const GameWorld& world);
/// Appends text as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace lumbro
