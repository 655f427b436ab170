/*
 * Builds a picture either from rows, which must all be equally wide, or as a named mirror whose
 * rows stay empty until ResolveMirror copies them from its source.
 */
#include "Picture.h"

#include "ArtError.h"

#include <algorithm>

namespace pixelart {

Picture::Picture(std::string name, SourceLocation where, std::vector<std::string> rows)
    : name_(std::move(name)), where_(std::move(where)), rows_(std::move(rows)) {
  if (rows_.empty()) {
    throw ArtError(where_, "picture '" + name_ + "' has no rows");
  }
  for (std::size_t y = 1; y < rows_.size(); ++y) {
    if (rows_[y].size() != rows_.front().size()) {
      throw ArtError(where_, "picture '" + name_ + "' row " + std::to_string(y + 1) + " is " +
                                 std::to_string(rows_[y].size()) + " pixels wide, the first row is " +
                                 std::to_string(rows_.front().size()));
    }
  }
}

Picture Picture::MirrorOf(std::string name, SourceLocation where, std::string source) {
  Picture picture;
  picture.name_ = std::move(name);
  picture.where_ = std::move(where);
  picture.mirrorSource_ = std::move(source);
  return picture;
}

// Reverses each row, so "ab." becomes ".ba". The source must have its rows by now: copying an
// empty one leaves this picture unresolved too.
void Picture::ResolveMirror(const Picture& source) {
  rows_ = source.rows_;
  for (auto& row : rows_) {
    std::reverse(row.begin(), row.end());
  }
}

}  // namespace pixelart
