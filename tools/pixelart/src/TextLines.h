#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixelart {

// Splits source text into lines and lines into words. A word in double quotes may hold
// blanks (clip names like "nhay  xuong" need them); \" and \\ escape inside quotes.
class TextLines final {
 public:
  static std::vector<std::string> SplitLines(std::string_view text);
  // A word starting with # (outside quotes) and everything after it is a comment, unless
  // hashComments is false. Throws std::invalid_argument on an unclosed quote.
  static std::vector<std::string> SplitWords(std::string_view line, bool hashComments = true);
  static std::string_view Trim(std::string_view text);
  static bool IsCommentOrBlank(std::string_view line);
  // Strict decimal integer; false on anything else (signs allowed, no blanks, no overflow).
  static bool ParseInt(std::string_view word, int& value);
};

}  // namespace pixelart
