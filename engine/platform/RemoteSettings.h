#pragma once
// Settings the game's operators change without a new build (the phone's remote configuration).
//
// The phone build plugs its remote-configuration service in with SetInstance. Without one (the
// desktop) Instance() is null and the game reads a JSON file of its own instead, a
// FileRemoteSettings over "remote-settings.json" in the user folder, e.g. {"AdCountTime": 120}.
// Sources never log: what a value is, or why it cannot be used, comes back to the caller, which
// decides on its default and says so once.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace eng {

/// What a source holds under one key.
struct RemoteValue {
  enum class Kind {
    NoSource,  ///< the source holds no settings at all (no file, nothing fetched yet)
    Missing,   ///< the source has settings, none under this key
    Int,       ///< a whole number, in number
    Invalid,   ///< something that is not a whole number, or a source that cannot be read: see problem
  };
  Kind kind = Kind::NoSource;
  int64_t number = 0;
  std::string problem;  ///< Invalid: what is wrong, for a message (printable, short)
};

class RemoteSettings {
 public:
  RemoteSettings() = default;
  virtual ~RemoteSettings() = default;
  RemoteSettings(const RemoteSettings&) = delete;
  RemoteSettings& operator=(const RemoteSettings&) = delete;

  /// The value under key as a whole number, or why there is none.
  virtual RemoteValue GetInt(std::string_view key) const = 0;

  /// The service plugged in by the platform, or null (desktop). Not owned.
  static RemoteSettings* Instance() { return s_instance; }
  static void SetInstance(RemoteSettings* settings) { s_instance = settings; }

 private:
  static inline RemoteSettings* s_instance = nullptr;
};

/// A JSON object of settings in a file, read once when made. A missing file holds nothing (the
/// usual desktop case); a file that is not a JSON object makes every key Invalid, naming the file.
class FileRemoteSettings final : public RemoteSettings {
 public:
  static constexpr std::string_view kFileName = "remote-settings.json";

  /// Reads path now; later changes to the file are not seen.
  explicit FileRemoteSettings(std::string path);
  /// The path of kFileName in folder.
  static std::string PathIn(const std::string& folder);

  RemoteValue GetInt(std::string_view key) const override;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  bool m_exists = false;
  std::string m_problem;                                     // the whole file cannot be used
  std::map<std::string, RemoteValue, std::less<>> m_values;  // by key, read at construction
};

}  // namespace eng
