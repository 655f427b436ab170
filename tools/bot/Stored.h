#pragma once
// The stored winning inputs: one script per level and screen shape, in
// tools/bot/scripts/<W>x<H>/<level>.input, each with a header naming the digest of the map
// files it won. What proves a level is its stored input replayed through the game's own
// executable; a level is searched again only when its maps' digest changed (or it has no input
// yet), and --refresh writes the new inputs back.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/bot/LevelBot.h"
#include "tools/bot/LevelRun.h"

namespace eng {
class AssetStore;
}

namespace lumbro::bot {

/// "960x720".
std::string ShapeName(ViewSize view);
/// The level as this tool's command line names it: "1-2", "t1", "o4".
std::string BotArg(const LevelId& id);
/// The game's command line that starts the level: "--world 1 --level 2", "--mode other --level 4".
std::string StartArgs(const LevelId& id);

/// The map files a level's play depends on: its own map and, for a classic or troll level, the
/// rooms its entry pipes lead to (an other map's hidden areas are inside its own file).
std::vector<std::filesystem::path> MapFilesOf(const std::filesystem::path& assetDir, const LevelId& id);
/// "level1_1.json 0f3c..., level11b.json 9a1e...": each file's name and the 64-bit FNV-1a hash of
/// its bytes. A file that is missing is named with "missing".
std::string MapDigest(const std::filesystem::path& assetDir, const LevelId& id);

/// What the header of a stored input says, and the script itself.
struct StoredInput {
  bool found = false;
  std::string text;    ///< the whole file
  std::string digest;  ///< from its "# digest:" line; empty without one
  int plays = -1;      ///< from its "# search:" line; -1 when not known (a stamped input)
  long lastFrame = 0;  ///< the frame of its last key change
  long winFrame = 0;   ///< from its "# wins:" line: the frame the level completed
  /// The frames a replay needs: up to the win, or the last key when the header does not say.
  long Length() const { return std::max(lastFrame, winFrame); }
};
StoredInput ReadStored(const std::filesystem::path& file);
/// The file's text: the header (how to replay it, the digest, the search's effort when known)
/// and the keys.
std::string StoredText(const LevelId& id, ViewSize view, unsigned long long seed, const std::string& digest,
                       long winFrame, int plays, const std::string& keys);
/// The key lines of a script, without its comment lines.
std::string KeyLines(const std::string& script);

/// Plays the script file through the game's executable, headless, for at most `frames` frames;
/// true when its trace says "complete".
bool GameCompletes(const std::string& game, const LevelId& id, const std::filesystem::path& script, ViewSize view,
                   const std::filesystem::path& userDir, unsigned long long seed, long frames);

/// How a replay that did not win ended: "died at frame 812 (hero at x 45.2)", "stuck from frame
/// 300 (hero at x 12.0, no way on for 5 s)" or "ran out at frame 4000 (hero at x 80.1, the goal at x
/// 105.0)". Plays the script in process for its length and ten seconds more.
std::string HowItEnded(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                       const std::string& script, unsigned long long seed, ViewSize view, long lastFrame);

/// What one run of the tool does with one level.
struct ProofJob {
  eng::AssetStore* assets = nullptr;
  std::filesystem::path assetDir;
  std::filesystem::path prefsDir;
  BotLimits limits;
  std::filesystem::path stored;  ///< the folder of stored inputs for limits.view
  std::filesystem::path out;     ///< where a search writes when not refreshing
  std::string game;              ///< the game's executable; empty: replays in process only
  bool search = true;            ///< false: a changed digest is replayed, never searched
};

/// The test's way: replays the stored input when its digest is the map's; searches again (into
/// `out`) when it changed or there is none. False, with a line naming the level, the shape and
/// how the run ended, when the level was not won.
bool ProveLevel(const ProofJob& job, const LevelId& id, std::string& line);
/// After a designer's change: keeps a stored input that still has its map's digest and wins,
/// otherwise searches and writes the new one into `stored`.
bool RefreshLevel(const ProofJob& job, const LevelId& id, std::string& line);
/// Writes the map's digest into the header of a stored input that wins as it is, keys unchanged.
bool StampLevel(const ProofJob& job, const LevelId& id, std::string& line);
/// Searches the level and writes the winning input, its header included, to dir/<level>.input;
/// the input is proved by a replay in process and through the game's executable.
bool SearchLevel(const ProofJob& job, const LevelId& id, const std::filesystem::path& dir, std::string& line);

}  // namespace lumbro::bot
