#pragma once

#include "SourceLocation.h"

#include <string>
#include <vector>

namespace pixelart {

// A drawing as rows of characters, one character per art pixel. Colours come later, from
// whatever legend the sheet that uses it names. A picture may also be a mirror image of
// another one, which is filled in once all sources are read.
class Picture final {
 public:
  Picture(std::string name, SourceLocation where, std::vector<std::string> rows);
  static Picture MirrorOf(std::string name, SourceLocation where, std::string source);

  const std::string& Name() const { return name_; }
  const SourceLocation& Where() const { return where_; }
  const std::string& MirrorSource() const { return mirrorSource_; }
  bool IsResolved() const { return !rows_.empty(); }

  int Width() const { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  int Height() const { return static_cast<int>(rows_.size()); }
  char At(int x, int y) const { return rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
  const std::vector<std::string>& Rows() const { return rows_; }

  void ResolveMirror(const Picture& source);

 private:
  Picture() = default;

  std::string name_;
  SourceLocation where_;
  std::vector<std::string> rows_;
  std::string mirrorSource_;
};

}  // namespace pixelart
