#pragma once

#include "Rgba.h"
#include "SourceLocation.h"

#include <array>
#include <optional>
#include <string>

namespace pixelart {

// Maps the characters of a picture to palette colours. A legend may extend another one and
// override some characters: the four tile themes are one drawing seen through four legends.
class Legend final {
 public:
  struct Entry final {
    Rgba colour;
    SourceLocation where;
  };

  Legend(std::string name, std::string parent, SourceLocation where);

  const std::string& Name() const { return name_; }
  const std::string& Parent() const { return parent_; }
  const SourceLocation& Where() const { return where_; }

  // Characters that can stand for a pixel: printable ASCII without blank, '#' (comments)
  // and '"' (quoting).
  static bool IsPixelChar(char c);

  void Define(char c, Rgba colour, const SourceLocation& where);
  const std::optional<Entry>& Get(char c) const;

 private:
  std::string name_;
  std::string parent_;
  SourceLocation where_;
  std::array<std::optional<Entry>, 128> entries_;
};

}  // namespace pixelart
