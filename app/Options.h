#pragma once
// The command line of the game.
#include <optional>
#include <string>

namespace lumbro {

struct Options {
  bool fullscreen = false;
  bool headless = false;
  std::string userDir;             ///< empty: the platform's data folder
  std::string mode;                ///< "classic", "troll" or "other"; empty: none given
  int world = 0, level = 0;        ///< 0: not given
  std::string mapPath;             ///< a designer's map file
  int width = 1280, height = 720;  ///< window (or offscreen picture) size in pixels
  long frames = -1;                ///< stop after this many frames; -1: run until closed
  std::string inputFile;
  unsigned long long seed = 1;
  bool trace = false, dumpState = false, dumpLevel = false;
  bool listUi = false;  ///< at the end, name what a script can click on the screen shown
  std::string screenshot;
  std::string overview;    ///< draw the whole level into this PNG and stop
  int overviewHeight = 0;  ///< the overview's height in pixels; 0: the --size height
  bool watch = false;      ///< reload the --map file whenever it changes on disk
  bool startupTimes = false;  ///< say on stderr when each stage of the start and the exit is reached
  bool help = false, version = false;
  /// True when the command line asks for a level to start straight away.
  bool StartsLevel() const { return !mode.empty() || world > 0 || level > 0 || !mapPath.empty(); }
};

/// Parses argv; on a bad command line returns nullopt and sets error to one line saying why.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();

}  // namespace lumbro
