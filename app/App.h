#pragma once

namespace lumbro {
/// Parses the command line and runs the game (windowed or headless). Returns the exit status.
int RunApp(int argc, char** argv);
}  // namespace lumbro
