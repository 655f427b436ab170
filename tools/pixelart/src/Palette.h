#pragma once

#include "Rgba.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pixelart {

// The game's one list of colours. Lines are "name #rrggbb"; everything else refers to the
// names, so changing a hue here changes it in every sheet.
class Palette final {
 public:
  static Palette Parse(std::string_view text, const std::string& fileName);

  std::optional<Rgba> Find(std::string_view name) const;
  std::size_t Size() const { return colours_.size(); }

 private:
  std::map<std::string, Rgba, std::less<>> colours_;
};

}  // namespace pixelart
