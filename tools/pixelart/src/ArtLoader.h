#pragma once

#include "ArtProject.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pixelart {

// Turns a folder of sources (palette.txt plus *.art, read in name order) into a finished project.
class ArtLoader final {
 public:
  using NamedText = std::pair<std::string, std::string>;

  static ArtProject LoadFolder(const std::filesystem::path& folder);
  static ArtProject LoadTexts(const NamedText& palette, const std::vector<NamedText>& sources);
  static std::string ReadFile(const std::filesystem::path& file);
};

}  // namespace pixelart
