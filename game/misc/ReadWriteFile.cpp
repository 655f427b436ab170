/*
 * Stores a value's text behind a self-describing header and hands it back only when the header and
 * checksum agree with it. SaveText checks the name, hashes the text, builds the whole file in
 * memory and passes it to WriteAtomically. ReadText takes the header lines in the same order they
 * were written, so a change to one must be matched in the other and in FormatVersion. Both find
 * their file through PathOf, which depends on the folder shared by the whole process.
 */
#include "game/misc/ReadWriteFile.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredFiles.h"
#include "engine/prefs/Preferences.h"

namespace lumbro {
namespace {

constexpr std::string_view kMagic = "lumbro-data";

// Empty means no folder was chosen. Folder() looks at this on each call, so a change applies to
// the next save or read and moves no existing file.
std::string g_folder;

// Gives 64 lowercase digits, two per byte, high half first: 0xa7 becomes "a7". An empty result
// means hashing failed; SaveText tests for it, and in ReadText it cannot equal a 64-character
// checksum, so the file is refused.
std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

void SaveFailed(const std::string& why) { eng::Log::Error("Luu loi! " + why); }

/// The text after "<key> " on the next line, or false.
bool ReadField(std::string_view& in, std::string_view key, std::string_view& value) {
  std::string_view line;
  if (!datacodec::ReadLine(in, line)) return false;
  // The length test comes first so that line[key.size()] is in range, and it also refuses an empty
  // value: "size " has 5 characters, not more than 4 + 1.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
  value = line.substr(key.size() + 1);
  return true;
}

bool WriteAtomically(const std::string& folder, const std::string& path, const std::string& text, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    why = "cannot make the folder '" + folder + "' (" + ec.message() + ")";
    return false;
  }
  eng::AtomicFile file(path);
  if (file.Write(text)) return true;
  // The step that failed decides which path the message names: the final file when the replacement
  // failed, otherwise the temporary one.
  const std::string reason = std::strerror(file.Error());
  if (file.FailedStep() == eng::AtomicFile::Step::Replace)
    why = "cannot replace '" + path + "' (" + reason + ")";
  else
    why = "cannot write '" + file.TempPath() + "' (" + reason + ")";
  return false;
}

}  // namespace

std::string ReadWriteFile::Folder() {
  if (!g_folder.empty()) return g_folder;
  if (const eng::Preferences* prefs = eng::Preferences::Instance()) return prefs->Folder();
  return eng::Preferences::DefaultFolder();
}

void ReadWriteFile::SetFolder(std::string folder) { g_folder = std::move(folder); }

std::string ReadWriteFile::PathOf(std::string_view fileName) {
  return Folder() + "/" + std::string(fileName) + std::string(defaultExtention);
}

const char* ReadWriteFile::BadNameReason(std::string_view fileName) {
  if (fileName.empty()) return "the name is empty";
  for (const char c : fileName) {
    if (c == '/' || c == '\\') return "the name holds a path separator";
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // UTF-8 letters would be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the name holds a control character";
  }
  if (fileName.size() > 200) return "the name is longer than 200 bytes";
  return nullptr;
}

void ReadWriteFile::SaveText(const std::string& type, const std::string& text, std::string_view fileName) {
  if (const char* bad = BadNameReason(fileName)) {
    SaveFailed("bad file name \"" + std::string(fileName) + "\": " + bad);
    return;
  }
  const std::string checksum = Sha256Hex(text);
  if (checksum.empty()) {
    SaveFailed("cannot compute the checksum");
    return;
  }
  std::string file;
  // 128 leaves room for the header, which takes 110 bytes for type list<i32> and size 11. A longer
  // type name costs at most another allocation.
  file.reserve(text.size() + 128);
  file += std::string(kMagic) + " " + std::to_string(FormatVersion) + "\n";
  file += "type " + type + "\n";
  file += "size " + std::to_string(text.size()) + "\n";
  // The second line break makes the empty line that ReadText requires before the data.
  file += "sha256 " + checksum + "\n\n";
  file += text;
  std::string why;
  if (!WriteAtomically(Folder(), PathOf(fileName), file, why))
    SaveFailed(why);
  else
    eng::FlushStoredFiles();
}

std::optional<std::string> ReadWriteFile::ReadText(const std::string& type, std::string_view fileName) {
  if (const char* bad = BadNameReason(fileName)) {
    eng::Log::Error("Doc loi! bad file name \"" + std::string(fileName) + "\": " + bad);
    return std::nullopt;
  }
  const std::string path = PathOf(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;  // never saved: a first run

  if (!std::filesystem::is_regular_file(path, ec)) {
    ReportDamaged(fileName, "not a regular file");
    return std::nullopt;
  }
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) {
    ReportDamaged(fileName, "cannot read it (" + ec.message() + ")");
    return std::nullopt;
  }
  // Checked before the buffer is sized, so an oversized file costs no memory.
  if (bytes > MaxFileBytes) {
    ReportDamaged(fileName, std::to_string(bytes) + " bytes, more than " + std::to_string(MaxFileBytes));
    return std::nullopt;
  }
  std::string content;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    content.resize(static_cast<size_t>(bytes));
    const size_t got = std::fread(content.data(), 1, content.size(), file);
    // The error flag has to be taken before fclose, after which the stream may not be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
      ReportDamaged(fileName, std::string("cannot read it (") + std::strerror(errno) + ")");
      return std::nullopt;
    }
    // Fewer bytes than file_size promised are not a fault yet; the size line below then reveals
    // the data as truncated.
    content.resize(got);
  } else {
    ReportDamaged(fileName, std::string("cannot open it (") + std::strerror(errno) + ")");
    return std::nullopt;
  }

  std::string_view in = content;
  std::string_view field;
  if (!ReadField(in, kMagic, field)) {
    ReportDamaged(fileName, "not a Lumbro data file");
    return std::nullopt;
  }
  // Compared as text, so "01" is refused as well as another number.
  if (field != std::to_string(FormatVersion)) {
    ReportDamaged(fileName,
                  "format version " + std::string(field) + ", this game reads " + std::to_string(FormatVersion));
    return std::nullopt;
  }
  if (!ReadField(in, "type", field)) {
    ReportDamaged(fileName, "no type line");
    return std::nullopt;
  }
  if (field != type) {
    ReportDamaged(fileName, "it holds " + std::string(field) + ", not " + type);
    return std::nullopt;
  }
  size_t size = 0;
  // The whole field must be digits: "11x" stops at the x and "-1" at the sign, so neither ends at
  // the field's end.
  if (!ReadField(in, "size", field) ||
      std::from_chars(field.data(), field.data() + field.size(), size).ptr != field.data() + field.size()) {
    ReportDamaged(fileName, "no readable size line");
    return std::nullopt;
  }
  std::string_view checksum;
  if (!ReadField(in, "sha256", checksum) || checksum.size() != 64) {
    ReportDamaged(fileName, "no readable checksum line");
    return std::nullopt;
  }
  std::string_view blank;
  if (!datacodec::ReadLine(in, blank) || !blank.empty()) {
    ReportDamaged(fileName, "no empty line before the data");
    return std::nullopt;
  }
  // Lengths are compared before hashing so that a cut or extended file gets a more exact message
  // than a checksum mismatch.
  if (in.size() < size) {
    ReportDamaged(fileName,
                  "truncated: " + std::to_string(in.size()) + " of " + std::to_string(size) + " bytes of data");
    return std::nullopt;
  }
  if (in.size() > size) {
    ReportDamaged(fileName, std::to_string(in.size() - size) + " bytes after the data");
    return std::nullopt;
  }
  if (Sha256Hex(in) != checksum) {
    ReportDamaged(fileName, "the checksum does not match: the data is damaged");
    return std::nullopt;
  }
  // A copy, because in is a view and content ends with this call.
  return std::string(in);
}

// Only logs; the caller must still return its own empty result. Read also uses it when the
// checksum holds but the value does not parse.
void ReadWriteFile::ReportDamaged(std::string_view fileName, const std::string& why) {
  eng::Log::Error("Doc loi! " + PathOf(fileName) + ": " + why + "; using the empty value");
}

}  // namespace lumbro
