/*
 * Reads the palette and the .art sources into memory and parses them into one ArtProject.
 * LoadFolder gathers the texts from disk and hands them to LoadTexts, which can also be called
 * with texts that never were files; each text travels with a name.
 */
#include "ArtLoader.h"

#include "ArtError.h"
#include "SourceParser.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pixelart {

std::string ArtLoader::ReadFile(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are, so line endings are not translated on any platform.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw ArtError("cannot read '" + file.string() + "'");
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ArtProject ArtLoader::LoadTexts(const NamedText& palette, const std::vector<NamedText>& sources) {
  ArtProject project(Palette::Parse(palette.second, palette.first));
  for (const auto& [name, text] : sources) {
    SourceParser(project, name, text).Parse();
  }
  // Only after the last source, because a name may be defined in a later file than the one using
  // it.
  project.Finish();
  return project;
}

ArtProject ArtLoader::LoadFolder(const std::filesystem::path& folder) {
  // With an error code, a failed lookup returns false instead of throwing, so it too ends as an
  // ArtError.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw ArtError("art source folder '" + folder.string() + "' does not exist");
  }
  const std::filesystem::path paletteFile = folder / "palette.txt";
  const NamedText palette{paletteFile.string(), ReadFile(paletteFile)};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".art") {
      files.push_back(entry.path());
    }
  }
  // Directory order differs between machines; name order does not.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    throw ArtError("no .art files in '" + folder.string() + "'");
  }
  std::vector<NamedText> sources;
  for (const auto& file : files) {
    sources.emplace_back(file.string(), ReadFile(file));
  }
  return LoadTexts(palette, sources);
}

}  // namespace pixelart
