#pragma once
// Numbers written inside names ("level12_3" holds 12 and 3).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbro {

class Exten final {
 public:
  /// Every maximal run of the digits 0-9, in order, as a 32-bit int. Text without digits gives an
  /// empty list. A run too large for an int is an error: it is logged, naming the run and the
  /// text, and the result is nullopt (never a number cut short).
  static std::optional<std::vector<int>> GetNumberOfString(std::string_view s);
  /// The same runs as they are written (leading zeros kept).
  static std::vector<std::string> GetStringNumberOfString(std::string_view s);
};

}  // namespace lumbro
