/*
 * Keeps integer and string settings in memory and mirrors them to a JSON file. The constructor
 * picks the folder and loads the file once; after that the getters read only the map. A setter or
 * delete that goes through rewrites the whole file at once, so no separate save call is needed. A
 * damaged file is renamed out of the way and the program starts with defaults, while a failed
 * write keeps the new values in memory and is remembered for a later retry.
 */
#include "engine/prefs/Preferences.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/core/Log.h"
#include "engine/platform/StoredFiles.h"

namespace eng {

Preferences* Preferences::s_instance = nullptr;

namespace {

constexpr size_t kMaxFileBytes = 1u << 20;
constexpr const char* kFileName = "prefs.json";

// A key as a warning can show it: printable, and not too long.
std::string Printable(std::string_view key) {
  std::string out;
  for (char c : key.substr(0, 60)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 0x20 && u != 0x7f) ? c : '?';
  }
  if (key.size() > 60) out += "...";
  return out;
}

}  // namespace

// The file path is computed from m_folder, so m_folder must be declared before m_file in the
// class.
Preferences::Preferences(std::string folder)
    : m_folder(folder.empty() ? DefaultFolder() : std::move(folder)),
      m_file((std::filesystem::path(m_folder) / kFileName).string()) {
  s_instance = this;
  Load();
}

Preferences::~Preferences() {
  // An object that a newer one has already replaced must not clear the newer one's pointer.
  if (s_instance == this) s_instance = nullptr;
}

std::string Preferences::DefaultFolder() {
#ifdef __EMSCRIPTEN__
  return "/prefs";  // the page mounts the browser's persistent storage there
#endif
  // A relative XDG path is invalid by the XDG rules and is ignored like an unset one.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable fails this test too, since its first character is the terminator, and the
  // search goes on to HOME, then to the user database.
  if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "lumbro").string();
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir && *user->pw_dir ? user->pw_dir : nullptr;
  }
  if (!home) {
    Log::Warning("no home folder; preferences are kept in ./lumbro");
    return "lumbro";
  }
  return (std::filesystem::path(home) / ".local" / "share" / "lumbro").string();
}

// ---------------------------------------------------------------- reading

void Preferences::Load() {
  std::error_code ec;
  const auto status = std::filesystem::status(m_file.Path(), ec);
  if (!std::filesystem::exists(status)) return;  // first run
  if (!std::filesystem::is_regular_file(status)) {
    SetAside("it is not a regular file");
    return;
  }
  std::ifstream file(m_file.Path(), std::ios::binary);
  if (!file) {
    Log::Warning("cannot read preferences file '" + m_file.Path() + "' (" + std::strerror(errno) + "); using defaults");
    return;
  }
  // One byte beyond the limit is enough to tell a file that is too large: 1048576 bytes pass,
  // while a longer file fills all 1048577. A shorter read is normal here, and gcount gives the
  // real length.
  std::string text(kMaxFileBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > kMaxFileBytes) {
    SetAside("it is larger than 1 MB");
    return;
  }
  // The writer escapes NUL, so a raw one is damage; the parser would take it for the end.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    SetAside("it holds a NUL byte at offset " + std::to_string(nul));
    return;
  }
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError()) {
    SetAside(std::string("it is not valid JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
             std::to_string(doc.GetErrorOffset()) + ")");
    return;
  }
  if (!doc.IsObject()) {
    SetAside("its top level is not an object");
    return;
  }
  // Values gather in a local map and replace m_values only after the last one passes, so a bad
  // entry halfway never leaves half a file loaded. If a key occurs twice, the later value wins.
  std::map<std::string, Value, std::less<>> values;
  for (const auto& member : std::as_const(doc).GetObject()) {
    std::string key(member.name.GetString(), member.name.GetStringLength());
    const auto& v = member.value;
    // Only numbers that fit an int pass: 2147483647 is kept, but 2147483648 or 1.5 sets the whole
    // file aside.
    if (v.IsInt()) {
      values[std::move(key)] = v.GetInt();
    } else if (v.IsString()) {
      values[std::move(key)] = std::string(v.GetString(), v.GetStringLength());
    } else {
      SetAside("the value of '" + Printable(key) + "' is not a whole number or a string");
      return;
    }
  }
  m_values = std::move(values);
}

void Preferences::SetAside(const std::string& fault) {
  // Renaming keeps the damaged text for inspection and frees the path for the next Save. A taken
  // name gets "-1", then "-2" and so on; symlink_status also counts a dangling link as taken.
  const std::string base = m_file.Path() + ".broken-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = base;
  std::error_code ec;
  // Two damaged files within one second must not overwrite each other.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
    aside = base + "-" + std::to_string(n);
  std::filesystem::rename(m_file.Path(), aside, ec);
  const std::string kept = ec ? "could not be moved aside (" + ec.message() + ")" : "kept as '" + aside + "'";
  Log::Warning("preferences file '" + m_file.Path() + "' is damaged: " + fault + "; using defaults; " + kept);
}

// ---------------------------------------------------------------- access

int Preferences::GetInt(std::string_view key, int def) const {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return def;
  // A key holding a string yields def here, just like a missing key; nothing is converted.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

std::string Preferences::GetString(std::string_view key, std::string_view def) const {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

bool Preferences::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void Preferences::SetInt(std::string_view key, int value) {
  const auto it = m_values.find(key);
  // Setting an unchanged value costs no disk write, unless the last write failed: then the same
  // call tries again. The comparison includes the type, so the number 5 replaces the string "5".
  if (it != m_values.end() && it->second == Value(value) && !m_writeFailed) return;
  if (it != m_values.end())
    it->second = value;
  else
    m_values.emplace(std::string(key), value);
  Save();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  const auto it = m_values.find(key);
  if (it != m_values.end() && it->second == Value(std::string(value)) && !m_writeFailed) return;
  if (it != m_values.end())
    it->second = std::string(value);
  else
    m_values.emplace(std::string(key), std::string(value));
  Save();
}

void Preferences::DeleteKey(std::string_view key) {
  const auto it = m_values.find(key);
  // Deleting an absent key writes nothing, even after a failed save.
  if (it == m_values.end()) return;
  m_values.erase(it);
  Save();
}

void Preferences::DeleteAll() {
  m_values.clear();
  Save();
}

// ---------------------------------------------------------------- writing

struct Preferences::Writer {
  // Must stay above json, whose initializer binds to this buffer.
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> json{buffer};
};

void Preferences::Save() {
  if (!m_writer) m_writer = std::make_unique<Writer>();
  rapidjson::StringBuffer& buffer = m_writer->buffer;
  auto& writer = m_writer->json;
  // Clear keeps the memory from earlier saves for reuse. Reset is needed as well, because the
  // writer has already completed one top-level value and accepts only one per document.
  buffer.Clear();
  writer.Reset(buffer);
  writer.SetIndent(' ', 2);
  writer.StartObject();
  for (const auto& [key, value] : m_values) {
    // Passing the length keeps keys with an embedded NUL whole; the writer escapes that byte, so
    // Load's check for raw NULs does not trip on it.
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
    if (const int* i = std::get_if<int>(&value))
      writer.Int(*i);
    else {
      const auto& s = std::get<std::string>(value);
      writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), true);
    }
  }
  writer.EndObject();
  buffer.Put('\n');

  std::string why;
  const bool ok = WriteAtomically({buffer.GetString(), buffer.GetSize()}, why);
  // Only the first of a run of failures is logged; a successful save clears the flag, so a later
  // failure is reported again.
  if (!ok && !m_writeFailed) Log::Warning("cannot save preferences to '" + m_file.Path() + "': " + why);
  m_writeFailed = !ok;
  // In a web page the write has only reached memory so far, so the copy to browser storage must
  // come after it.
  if (ok) FlushStoredFiles();
}

bool Preferences::WriteAtomically(std::string_view text, std::string& why) {
  // The folder is created at the first save rather than at construction, so merely reading
  // preferences leaves the disk without a new folder.
  if (!m_folderReady) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (ec) {
      why = "cannot make the folder (" + ec.message() + ")";
      return false;
    }
    m_folderReady = true;
  }
  if (m_file.Write(text)) return true;
  why = std::strerror(m_file.Error());
  if (m_file.Error() == ENOENT) m_folderReady = false;  // the folder went away: make it again next time
  return false;
}

}  // namespace eng
