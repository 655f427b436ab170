#pragma once
// Keeps one value in a file of the data folder: <folder>/<fileName>.sk.
//
//   ReadWriteFile::Save(std::vector<int>{3, 1, 4}, "best");
//   std::vector<int> best = ReadWriteFile::Read<std::vector<int>>("best");
//
// The file is text that says what it holds and checks itself:
//   lumbro-data 1              format and version
//   type list<i32>             the value's type (see DataCodec)
//   size 11                    bytes of the value text
//   sha256 <64 hex digits>     checksum of the value text
//   (an empty line, then the value text)
// Saving writes <file>.tmp, flushes and syncs it, renames it over the file and syncs the folder:
// a crash leaves the old file or the new one, never a torn one, and a failed save leaves the old
// file as it was. Failures are logged ("Luu loi! " and why); nothing is returned.
// Reading a missing file gives the type's empty value without touching the disk. A damaged file
// (truncated, altered, another type, another version, not ours) is logged ("Doc loi! ", the file
// and the fault) and also gives the empty value; the file is left for the next save to replace.
#include <optional>
#include <string>
#include <string_view>

#include "game/misc/DataCodec.h"

namespace lumbro {

class ReadWriteFile final {
 public:
  static constexpr std::string_view defaultExtention = ".sk";
  static constexpr int FormatVersion = 1;
  /// A larger file is refused as damaged instead of being read into memory.
  static constexpr size_t MaxFileBytes = 16u << 20;

  template <class T>
  static void Save(const T& data, std::string_view fileName) {
    std::string text;
    DataCodec<T>::Write(text, data);
    SaveText(DataCodec<T>::Name(), text, fileName);
  }

  template <class T>
  static T Read(std::string_view fileName) {
    const std::string type = DataCodec<T>::Name();
    const std::optional<std::string> text = ReadText(type, fileName);
    if (!text) return T{};
    std::string_view in = *text;
    T value{};
    if (!DataCodec<T>::Read(in, value) || !in.empty()) {
      ReportDamaged(fileName, "the data does not read as " + type);
      return T{};
    }
    return value;
  }

  /// The data folder: the one given to SetFolder, else the preferences store's folder (the
  /// platform's default when there is no store).
  static std::string Folder();
  /// Empty restores the default.
  static void SetFolder(std::string folder);
  /// <folder>/<fileName>.sk
  static std::string PathOf(std::string_view fileName);
  /// Why a file name is refused (empty, a path separator, a control character), or null.
  static const char* BadNameReason(std::string_view fileName);

 private:
  static void SaveText(const std::string& type, const std::string& text, std::string_view fileName);
  static std::optional<std::string> ReadText(const std::string& type, std::string_view fileName);
  static void ReportDamaged(std::string_view fileName, const std::string& why);
};

}  // namespace lumbro
