/*
 * Provides the text handling under the parsers, with no state between calls. Source text is cut
 * into lines, a line into words, and a word is read as a number. SplitLines and SplitWords return
 * copies, whereas Trim returns a view that lives only as long as the text it was given.
 */
#include "TextLines.h"

#include <charconv>
#include <stdexcept>

namespace pixelart {

std::vector<std::string> TextLines::SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    start = end + 1;
  }
  // A final newline leaves one empty piece behind: "a\n" gives "a" and "", and the second is
  // dropped. Empty text ends up with no lines at all.
  if (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

std::vector<std::string> TextLines::SplitWords(std::string_view line, bool hashComments) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (hashComments && line[i] == '#') {
      break;
    }
    std::string word;
    // A quote opens a quoted word only at the start of a word. The closing quote ends it at once,
    // so "" yields an empty word.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          word.push_back(line[i++]);
        } else {
          word.push_back(c);
        }
      }
      if (!closed) {
        throw std::invalid_argument("a quoted word has no closing \"");
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        word.push_back(line[i++]);
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string_view TextLines::Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

bool TextLines::IsCommentOrBlank(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

bool TextLines::ParseInt(std::string_view word, int& value) {
  if (word.empty()) {
    return false;
  }
  // from_chars accepts a minus sign but no plus.
  if (word.front() == '+') {
    word.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Both tests are needed: "12x" parses without an error but stops before the x. In that case
  // value is already 12, so callers must not use it after false.
  return error == std::errc() && end == word.data() + word.size();
}

}  // namespace pixelart
