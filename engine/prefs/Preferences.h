#pragma once
// The preferences store: whole numbers and strings by key, kept in <folder>/prefs.json.
//
// Every change reaches the disk before the call returns, atomically: the whole store is written
// to prefs.json.tmp, flushed and synced, renamed over prefs.json, and the folder is synced, so a
// crash or power loss leaves the old file or the new one, never a torn one. A write that fails
// (full disk, read-only folder) logs a warning; the value is kept in memory for this run.
//
// A damaged file (not JSON, truncated, junk, a value of the wrong type, over 1 MB) is not an
// error for the player: the store starts from defaults, logs one warning naming the file and
// the fault, and renames the file to prefs.json.broken-<unix time> for inspection.
//
// The folder is $XDG_DATA_HOME/lumbro, or ~/.local/share/lumbro when that is unset or empty
// (the app's --userdir replaces it). Keys and strings may hold any bytes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/AtomicFile.h"

namespace eng {

class Preferences final {
 public:
  /// Reads <folder>/prefs.json (an empty folder: DefaultFolder()). Becomes the Instance; a
  /// missing file is a first run, not a fault.
  explicit Preferences(std::string folder = {});
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  /// The store of the running game (the latest made; null once it is destroyed).
  static Preferences* Instance() { return s_instance; }
  static void SetInstance(Preferences* prefs) { s_instance = prefs; }
  /// The platform's data folder for the game, from the environment (see above).
  static std::string DefaultFolder();

  /// The stored whole number, or def when the key is missing or holds a string.
  int GetInt(std::string_view key, int def = 0) const;
  /// The stored string, or def when the key is missing or holds a number.
  std::string GetString(std::string_view key, std::string_view def = {}) const;
  /// Both replace whatever the key held, of either type.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::string& Folder() const { return m_folder; }
  /// <folder>/prefs.json
  const std::string& FilePath() const { return m_file.Path(); }
  /// The last write did not reach the disk.
  bool WriteFailed() const { return m_writeFailed; }

 private:
  using Value = std::variant<int, std::string>;
  void Load();
  /// Renames a damaged file aside and logs why; the store stays empty.
  void SetAside(const std::string& fault);
  void Save();
  bool WriteAtomically(std::string_view text, std::string& why);

  static Preferences* s_instance;
  std::string m_folder;
  AtomicFile m_file;                                   // <folder>/prefs.json, by way of prefs.json.tmp
  std::map<std::string, Value, std::less<>> m_values;  // sorted, so the file reads the same every time
  bool m_writeFailed = false;
  // Kept between writes (with m_file's paths), so saving a coin in steady play allocates nothing.
  bool m_folderReady = false;
  struct Writer;
  std::unique_ptr<Writer> m_writer;
};

}  // namespace eng
