#pragma once
// One-line JSON views of the game for --trace, --dump-state and --dump-level.
#include <span>
#include <string>

namespace eng {
class Scene;
}

namespace lumbro {

struct GameWorld;

/// The state line of the current frame; events are what ended the level or the hero in it.
void AppendStateLine(std::string& out, const GameWorld& world, long frame, std::span<const std::string> events = {});
/// One line per object under the map root, each ending in a newline.
void AppendLevelLines(std::string& out, const GameWorld& world);
/// Appends text as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace lumbro
