/*
 * Reads the palette text line by line into a map from colour name to opaque colour, then answers
 * lookups by name. Parse checks the word count, the name, the hex form and uniqueness in that
 * order, and the first problem ends it with an ArtError carrying file and line. No partly filled
 * palette is ever returned.
 */
#include "Palette.h"

#include "ArtError.h"
#include "TextLines.h"

#include <cctype>
#include <stdexcept>

namespace pixelart {

namespace {

bool IsName(std::string_view word) {
  if (word.empty() || !std::isalpha(static_cast<unsigned char>(word.front()))) {
    return false;
  }
  for (const char c : word) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

// Returns -1 for anything that is not a hex digit, which lets Parse word the error with the
// colour's name.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

Palette Palette::Parse(std::string_view text, const std::string& fileName) {
  Palette palette;
  const auto lines = TextLines::SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SourceLocation where{fileName, static_cast<int>(i + 1)};
    if (TextLines::IsCommentOrBlank(lines[i])) {
      continue;
    }
    std::vector<std::string> words;
    try {
      // Colour values start with #, so only a third word may begin a comment here.
      words = TextLines::SplitWords(lines[i], false);
    } catch (const std::invalid_argument& e) {
      throw ArtError(where, e.what());
    }
    // A third word starting with # is a trailing comment, so "moss #40a040 # dark" shrinks to two
    // words, while "moss #40a040 dark" keeps three and is rejected below.
    if (words.size() > 2 && words[2].front() == '#') {
      words.resize(2);
    }
    if (words.size() != 2) {
      throw ArtError(where, "expected \"name #rrggbb\", got " + std::to_string(words.size()) + " words");
    }
    const std::string& name = words[0];
    const std::string& hex = words[1];
    if (!IsName(name) || name == "clear") {
      throw ArtError(where, "'" + name + "' is not a usable colour name (letters, digits, _; 'clear' is reserved)");
    }
    if (hex.size() != 7 || hex[0] != '#') {
      throw ArtError(where, "colour '" + name + "' must be written #rrggbb, got '" + hex + "'");
    }
    int value[6] = {};
    for (int d = 0; d < 6; ++d) {
      value[d] = HexDigit(hex[static_cast<std::size_t>(d + 1)]);
      if (value[d] < 0) {
        throw ArtError(where, "colour '" + name + "' has a non-hex digit in '" + hex + "'");
      }
    }
    // Digits pair up as high and low halves of a byte: "1a" gives 1 * 16 + 10 = 26. Alpha is
    // always 255, as the syntax has no way to write it.
    const Rgba colour{static_cast<std::uint8_t>(value[0] * 16 + value[1]),
                      static_cast<std::uint8_t>(value[2] * 16 + value[3]),
                      static_cast<std::uint8_t>(value[4] * 16 + value[5]), 255};
    if (!palette.colours_.emplace(name, colour).second) {
      throw ArtError(where, "colour '" + name + "' is defined twice");
    }
  }
  if (palette.colours_.empty()) {
    throw ArtError(SourceLocation{fileName, 0}, "the palette defines no colours");
  }
  return palette;
}

std::optional<Rgba> Palette::Find(std::string_view name) const {
  const auto found = colours_.find(name);
  if (found == colours_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace pixelart
