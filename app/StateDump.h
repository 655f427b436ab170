#pragma once
// One-line JSON views of the game for --trace, --dump-state and --dump-level.
#include <string>

namespace eng { class Scene; }

namespace lumbro {

struct GameWorld;

/// The state line of the current frame.
void AppendStateLine(std::string& out, const GameWorld& world, long frame);
/// One line per object under the map root, each ending in a newline.
void AppendLevelLines(std::string& out, const GameWorld& world);
/// Appends text as a JSON string literal.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace lumbro
