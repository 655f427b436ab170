#pragma once

#include "ArtProject.h"
#include "FrameDef.h"
#include "Layer.h"
#include "SourceLocation.h"

#include <string>
#include <string_view>
#include <vector>

namespace pixelart {

// Reads one .art file into the project. The format is described in docs/ART.md; every
// mistake is reported with the file and line it is on.
class SourceParser final {
 public:
  SourceParser(ArtProject& project, std::string fileName, std::string_view text);

  SourceParser(const SourceParser&) = delete;
  SourceParser& operator=(const SourceParser&) = delete;

  void Parse();

 private:
  SourceLocation Here() const;
  std::vector<std::string> Words() const;
  // Advances to the next line that is not blank or a comment; false at the end of the file.
  bool NextLine();
  [[noreturn]] void Fail(const std::string& message) const;

  void ParseLegend(const std::vector<std::string>& header);
  void ParsePicture(const std::vector<std::string>& header);
  void ParseLayout(const std::vector<std::string>& header);
  void ParseSheet(const std::vector<std::string>& header);
  void ParseImage(const std::vector<std::string>& header);

  FrameDef ParseFrame(const std::vector<std::string>& words) const;
  Layer ParseLayer(const std::string& word) const;
  int Number(const std::string& word, const std::string& what, int lowest, int highest) const;
  void ExpectCount(const std::vector<std::string>& words, std::size_t count, const std::string& usage) const;
  void CheckName(const std::string& word, const std::string& what) const;
  void CheckPath(const std::string& word) const;
  Rgba ParseColour(const std::string& word) const;

  ArtProject& project_;
  std::string fileName_;
  std::vector<std::string> lines_;
  std::size_t current_ = 0;  // index of the line being read, valid after NextLine()
  bool started_ = false;
};

}  // namespace pixelart
