/*
 * Decides whether a level counts as won by an input kept on disk, and writes such inputs.
 * ProveLevel, RefreshLevel and StampLevel each read the stored file and compare or renew the
 * digest of the level's maps. A replay then settles the matter, or SearchLevel looks for a new
 * input and checks it by replay before reporting success. The state that lasts between calls is in
 * the files, and each of the four reports through its bool and `line`, which is filled on every
 * return path.
 */
#include "tools/bot/Stored.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/platform/ScriptedInput.h"

namespace lumbro::bot {

std::string ShapeName(ViewSize view) { return std::to_string(view.width) + "x" + std::to_string(view.height); }

// Tests `other` before `troll`, as BotArg and LevelId::Name do, so an id with both flags set is
// the same level in all three.
std::string StartArgs(const LevelId& id) {
  if (id.other) return "--mode other --level " + std::to_string(id.level);
  if (id.troll) return "--mode troll --level " + std::to_string(id.level);
  return "--world " + std::to_string(id.world) + " --level " + std::to_string(id.level);
}

std::string BotArg(const LevelId& id) {
  if (id.other) return "o" + std::to_string(id.level);
  if (id.troll) return "t" + std::to_string(id.level);
  return std::to_string(id.world) + "-" + std::to_string(id.level);
}

namespace {

// Binary mode keeps the bytes as they are on disk, which the digest relies on. An empty file gives
// an empty string; nullopt means the file could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The loop variable is unsigned so that a byte above 127 changes only the low eight bits in the
// xor; sign extension would flip the upper ones as well and give another hash. The multiplication
// wraps modulo 2^64 by design.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The "in"/"is" line prefix of every report: which level at which shape.
std::string Who(const LevelId& id, ViewSize view) { return id.Name() + " at " + ShapeName(view); }

}  // namespace

// The level's own map comes first and the rooms follow sorted by name, an order that shows up in
// the digest text. Only the level's own file is scanned for rooms.
std::vector<std::filesystem::path> MapFilesOf(const std::filesystem::path& assetDir, const LevelId& id) {
  if (id.other) return {assetDir / "OtherMaps" / ("level" + std::to_string(id.level) + ".json")};
  const std::filesystem::path maps = assetDir / "Maps";
  std::vector<std::filesystem::path> files = {maps / (id.Name() + ".json")};
  // the rooms: every entry pipe's target, as its `Level` text names it ("toi_level11b")
  const std::optional<std::string> text = ReadFile(files.front());
  // A map that cannot be read is still listed, so MapDigest can name it as missing.
  if (!text) return files;
  std::vector<std::string> rooms;
  for (size_t at = text->find("\"toi_"); at != std::string::npos; at = text->find("\"toi_", at + 1)) {
    // Skips the opening quote and "toi_", five characters, and stops at the closing quote:
    // "toi_level11b" in the map gives level11b. Without a closing quote the scan ends.
    const size_t begin = at + 5, end = text->find('"', begin);
    if (end == std::string::npos) break;
    std::string target = text->substr(begin, end - begin);
    // Drops the five characters of the suffix, so level11b_show and level11b count as one room.
    if (target.ends_with("_show")) target.resize(target.size() - 5);
    // The level's own name is already in the list, and a name with a slash would point outside the
    // Maps folder's own files.
    if (!target.empty() && target != id.Name() && target.find('/') == std::string::npos) rooms.push_back(target);
  }
  std::sort(rooms.begin(), rooms.end());
  // unique removes only neighbouring duplicates, so it needs the sort before it; two pipes into
  // one room then add one file.
  rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
  for (const std::string& room : rooms) files.push_back(maps / (room + ".json"));
  return files;
}

// The result is compared as one string, so a changed byte, another room or a file that went
// missing all make a stored input out of date. Changing the format here would do the same to every
// input already stored.
std::string MapDigest(const std::filesystem::path& assetDir, const LevelId& id) {
  std::string out;
  for (const std::filesystem::path& file : MapFilesOf(assetDir, id)) {
    if (!out.empty()) out += ", ";
    out += file.filename().string() + " ";
    if (const std::optional<std::string> bytes = ReadFile(file)) {
      // Sixteen hex digits for 64 bits, plus the terminating zero.
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(*bytes)));
      out += hex;
    } else {
      out += "missing";
    }
  }
  return out;
}

// Reads back the header that StoredText writes; the offsets 10, 14 and 10 are the lengths of the
// prefixes, so a prefix and its offset change together, in both functions. The number parsers stop
// at the first non-digit: "# search: 812 plays" gives 812. A file that cannot be opened leaves
// found false and the other fields at their defaults.
StoredInput ReadStored(const std::filesystem::path& file) {
  StoredInput s;
  const std::optional<std::string> text = ReadFile(file);
  if (!text) return s;
  s.found = true;
  s.text = *text;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("# digest: ")) {
      s.digest = line.substr(10);
    } else if (line.starts_with("# wins: frame ")) {
      s.winFrame = std::atol(line.c_str() + 14);
    } else if (line.starts_with("# search: ")) {
      s.plays = std::atoi(line.c_str() + 10);
    } else if (!line.empty() && line[0] != '#') {
      // A key line starts with its frame number; taking the maximum means the lines need not be in
      // order.
      s.lastFrame = std::max(s.lastFrame, std::atol(line.c_str()));
    }
  }
  return s;
}

// Lets StoredText accept a whole stored file as its keys: the old header falls away instead of
// being doubled. Each kept line ends in a newline, even if the last one had none.
std::string KeyLines(const std::string& script) {
  std::string out;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') out += line + "\n";
  return out;
}

std::string StoredText(const LevelId& id, ViewSize view, unsigned long long seed, const std::string& digest,
                       long winFrame, int plays, const std::string& keys) {
  std::string out = "# " + id.Name() + ": lumbro --headless " + StartArgs(id) + " --seed " + std::to_string(seed) +
                    " --size " + ShapeName(view) + " --input " + id.Name() + ".input\n";
  out += "# digest: " + digest + "\n";
  out += "# wins: frame " + std::to_string(winFrame) + "\n";
  // A negative count leaves the line out, and ReadStored then gives -1 again, so an unknown effort
  // stays unknown through a rewrite.
  if (plays >= 0) out += "# search: " + std::to_string(plays) + " plays\n";
  return out + KeyLines(keys);
}

bool GameCompletes(const std::string& game, const LevelId& id, const std::filesystem::path& script, ViewSize view,
                   const std::filesystem::path& userDir, unsigned long long seed, long frames) {
  std::error_code ec;
  // Deletes the whole folder so that no saved state of an earlier run counts; userDir must
  // therefore hold nothing worth keeping.
  std::filesystem::remove_all(userDir, ec);
  std::filesystem::create_directories(userDir, ec);
  const std::string command = "'" + game + "' --headless --size " + ShapeName(view) + " " + StartArgs(id) +
                              " --seed " + std::to_string(seed) + " --userdir '" + userDir.string() + "' --frames " +
                              std::to_string(frames) + " --trace --input '" +
                              std::filesystem::absolute(script).string() + "' 2>/dev/null";
  bool complete = false;
  // The verdict comes from the trace alone, not from the exit status; if the command cannot be
  // started, the result is false as for a lost run.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string text;
    char chunk[4096];
    // Goes on reading after a match, so the game can write its output to the end before the pipe
    // is closed.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      text.append(chunk, n);
      if (text.find("\"event\":\"complete\"") != std::string::npos) complete = true;
      // The 64 characters kept are more than the 18 of the text searched for, so one cut in two by
      // a read is found after the next; the buffer stays within 8192 + 4096 characters.
      if (text.size() > 8192) text.erase(0, text.size() - 64);  // a match may straddle chunks
    }
    pclose(pipe);
  }
  return complete;
}

std::string HowItEnded(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                       const std::string& script, unsigned long long seed, ViewSize view, long lastFrame) {
  std::string error;
  std::optional<eng::ScriptedInput> input = eng::ScriptedInput::Parse(script, error);
  if (!input) return "the script cannot be read: " + error;
  LevelRun run(assets, prefsDir, id, seed, view);
  if (!run.LoadError().empty()) return "the level does not load: " + run.LoadError();
  // Stuck: no more than half a unit of way for the last five seconds the run had.
  constexpr float kStill = 0.5f;
  constexpr long kStuckFrames = 300;
  // The extra frames let a late death show and give the stuck test below enough time without keys.
  const long end = lastFrame + 600;
  float anchor = 0;
  long movedAt = 0;
  char buf[200];
  for (long f = 0; f < end; ++f) {
    run.StepScript(*input, f);
    const HeroState& s = run.State();
    if (s.completed) return "wins in process but not through the game's executable";
    if (s.died) {
      std::snprintf(buf, sizeof buf, "died at frame %ld (hero at x %.1f, y %.1f)", s.frame, static_cast<double>(s.x),
                    static_cast<double>(s.y));
      return buf;
    }
    // The anchor follows only when the hero is more than kStill away from it. Swaying between 10.0
    // and 10.4 counts as standing still, while a slow walk from 10.0 to 10.6 sets a new anchor and
    // a new movedAt.
    if (f == 0 || std::fabs(s.x - anchor) > kStill) {
      anchor = s.x;
      movedAt = s.frame;
    }
  }
  const HeroState& s = run.State();
  // With the last key at frame 1000 the run ends at 1600: a hero who last moved at 1100 was still
  // for 500 frames and is stuck, one who last moved at 1400 is a time-out.
  if (s.frame - movedAt >= kStuckFrames) {
    std::snprintf(buf, sizeof buf, "stuck from frame %ld (hero at x %.1f, y %.1f; no way on in the %ld frames after)",
                  movedAt, static_cast<double>(s.x), static_cast<double>(s.y), s.frame - movedAt);
  } else {
    std::snprintf(buf, sizeof buf, "time-out at frame %ld (the input ran out with the hero at x %.1f, the goal at x %.1f)",
                  s.frame, static_cast<double>(s.x), static_cast<double>(s.goalX));
  }
  return buf;
}

bool SearchLevel(const ProofJob& job, const LevelId& id, const std::filesystem::path& dir, std::string& line) {
  char buf[512];
  const BotResult r = LevelBot(*job.assets, job.prefsDir).Solve(id, job.limits);
  const std::string name = id.Name();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!r.completed) {
    // Goes under a name of its own, so a failed search does not overwrite a winning input in the
    // same folder.
    if (!r.bestInput.empty())
      std::ofstream(dir / (name + ".best.input")) << ToScript(r.bestInput, name + ": the furthest the search got");
    std::snprintf(buf, sizeof buf, "%s: NOT completed: the search failed (%s), furthest x %.1f, %d plays, %.1f s",
                  Who(id, job.limits.view).c_str(), r.error.c_str(), static_cast<double>(r.bestX), r.plays, r.seconds);
    line = buf;
    return false;
  }
  const std::string script = StoredText(id, job.limits.view, job.limits.seed, MapDigest(job.assetDir, id), r.frames, r.plays,
                                        ToScript(r.input, name));
  const std::filesystem::path file = dir / (name + ".input");
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // GameCompletes has the executable read it. The file also stays when a check below fails, and
  // the report then names it.
  std::ofstream(file) << script;
  const char* fault = nullptr;
  // Cheapest check first: the executable is started only after the replay in process has won, and
  // not at all when no game is given. The 60 frames are a second of margin after the win.
  if (!ReplayScript(*job.assets, job.prefsDir, id, script, job.limits.seed, job.limits.view, r.frames + 60, nullptr))
    fault = "its input does not replay to the end";
  else if (!job.game.empty() &&
           !GameCompletes(job.game, id, file, job.limits.view, job.prefsDir / "game", job.limits.seed, r.frames + 60))
    fault = "the game's executable does not reach the end with its input";
  if (fault) {
    std::snprintf(buf, sizeof buf, "%s: NOT completed: %s (%s)", Who(id, job.limits.view).c_str(), fault,
                  file.string().c_str());
    line = buf;
    return false;
  }
  std::snprintf(buf, sizeof buf, "%s: searched and completed in %ld frames (%.1f s of play), %d plays, %.1f s of search",
                Who(id, job.limits.view).c_str(), r.frames, static_cast<double>(r.frames) / 60.0, r.plays, r.seconds);
  line = buf;
  return true;
}

namespace {

// Replays a stored input: through the game's executable when there is one, else in process.
bool Wins(const ProofJob& job, const LevelId& id, const std::filesystem::path& file, const StoredInput& s) {
  // Two seconds beyond the win or the last key: a win at 1400 with the last key at 1350 allows
  // 1520 frames.
  const long frames = s.Length() + 120;
  // The executable gets a subfolder because GameCompletes empties the one it is given; the
  // preferences of the runs in process lie directly in prefsDir.
  if (!job.game.empty())
    return GameCompletes(job.game, id, file, job.limits.view, job.prefsDir / "game", job.limits.seed, frames);
  return ReplayScript(*job.assets, job.prefsDir, id, s.text, job.limits.seed, job.limits.view, frames, nullptr);
}

std::string Completed(const LevelId& id, ViewSize view, const StoredInput& s) {
  char buf[200];
  std::snprintf(buf, sizeof buf, ": completed by its stored input (%ld frames, %.1f s of play)", s.Length(),
                static_cast<double>(s.Length()) / 60.0);
  return Who(id, view) + buf;
}

}  // namespace

bool ProveLevel(const ProofJob& job, const LevelId& id, std::string& line) {
  const std::filesystem::path file = job.stored / (id.Name() + ".input");
  const StoredInput s = ReadStored(file);
  const std::string digest = MapDigest(job.assetDir, id);
  // A file without a digest line is never current, since MapDigest names at least one file and so
  // is never empty.
  const bool current = s.found && s.digest == digest;
  // An input with matching maps is only replayed: if it loses, that is the result, and no search
  // hides it. With changed maps it is replayed only when searching is switched off.
  if (current || (s.found && !job.search)) {
    if (Wins(job, id, file, s)) {
      line = Completed(id, job.limits.view, s);
      return true;
    }
    line = Who(id, job.limits.view) + ": its stored input " + file.string() + " no longer wins: " +
           HowItEnded(*job.assets, job.prefsDir, id, s.text, job.limits.seed, job.limits.view, s.Length()) +
           "; search again with lumbro_bot --size " + ShapeName(job.limits.view) + " --refresh " + job.stored.string() +
           " " + BotArg(id);
    return false;
  }
  if (!job.search) {
    line = Who(id, job.limits.view) + ": NOT completed: no stored input " + file.string();
    return false;
  }
  // the map changed since its input was stored (or there is none yet): only a search can say
  const std::string why = s.found ? "its maps changed since the input was stored" : "it has no stored input";
  // Writes to job.out, so proving a level leaves the stored inputs alone unless both folders are
  // the same; the messages name the command that stores a result.
  if (!SearchLevel(job, id, job.out, line)) {
    line += " (" + why + "; lumbro_bot --size " + ShapeName(job.limits.view) + " --plays 30000 --refresh " +
            job.stored.string() + " " + BotArg(id) + " searches longer and stores what it finds)";
    return false;
  }
  line += " (" + why + "; store it with lumbro_bot --size " + ShapeName(job.limits.view) + " --refresh " +
          job.stored.string() + " " + BotArg(id) + ")";
  return true;
}

bool RefreshLevel(const ProofJob& job, const LevelId& id, std::string& line) {
  const std::filesystem::path file = job.stored / (id.Name() + ".input");
  const StoredInput s = ReadStored(file);
  // The tests run from cheap to costly, and the replay starts only if the digest matches. Unlike
  // in ProveLevel, a current input that loses leads to a new search, and job.search is not
  // consulted.
  if (s.found && s.digest == MapDigest(job.assetDir, id) && Wins(job, id, file, s)) {
    line = Completed(id, job.limits.view, s) + ", kept";
    return true;
  }
  return SearchLevel(job, id, job.stored, line);
}

bool StampLevel(const ProofJob& job, const LevelId& id, std::string& line) {
  const std::filesystem::path file = job.stored / (id.Name() + ".input");
  StoredInput s = ReadStored(file);
  if (!s.found) {
    line = Who(id, job.limits.view) + ": no stored input " + file.string() + " to stamp";
    return false;
  }
  long frames = 0;
  // Uses the general frame limit instead of the stored length, because an old header may lack the
  // frame of the win.
  if (!ReplayScript(*job.assets, job.prefsDir, id, s.text, job.limits.seed, job.limits.view, job.limits.maxFrames,
                    &frames)) {
    line = Who(id, job.limits.view) + ": not stamped, its stored input no longer wins: " +
           HowItEnded(*job.assets, job.prefsDir, id, s.text, job.limits.seed, job.limits.view, s.Length());
    return false;
  }
  // Must be set before Wins, which takes its frame limit from Length().
  s.winFrame = frames;
  // Without a game, Wins would only repeat the replay in process that has just succeeded.
  if (!job.game.empty() && !Wins(job, id, file, s)) {
    line = Who(id, job.limits.view) + ": not stamped, the game's executable does not win with it";
    return false;
  }
  // Opening the file empties it, which is harmless to the keys because s.text already holds them
  // in memory.
  std::ofstream(file) << StoredText(id, job.limits.view, job.limits.seed, MapDigest(job.assetDir, id), frames,
                                    s.plays, s.text);
  line = Who(id, job.limits.view) + ": stamped with its maps' digest";
  return true;
}

}  // namespace lumbro::bot
