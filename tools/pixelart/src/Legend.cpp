/*
 * Stores the colour for each pixel character of one legend and rejects bad or repeated
 * definitions. Define is the only way in, and each entry keeps the place it came from so that a
 * duplicate can be reported with both positions.
 */
#include "Legend.h"

#include "ArtError.h"

namespace pixelart {

Legend::Legend(std::string name, std::string parent, SourceLocation where)
    : name_(std::move(name)), parent_(std::move(parent)), where_(std::move(where)) {}

bool Legend::IsPixelChar(char c) { return c > ' ' && c < 127 && c != '#' && c != '"'; }

void Legend::Define(char c, Rgba colour, const SourceLocation& where) {
  if (!IsPixelChar(c)) {
    throw ArtError(where, "legend '" + name_ + "': character code " + std::to_string(static_cast<int>(c)) +
                              " cannot stand for a pixel (use printable characters other than # and \")");
  }
  // IsPixelChar has already limited c to codes 33 to 126, so this index always falls inside the
  // 128 slots.
  auto& slot = entries_[static_cast<unsigned char>(c)];
  if (slot) {
    throw ArtError(where, "legend '" + name_ + "' defines '" + std::string(1, c) + "' twice (first at " +
                              slot->where.ToString() + ")");
  }
  slot = Entry{colour, where};
}

const std::optional<Legend::Entry>& Legend::Get(char c) const {
  static const std::optional<Entry> none;
  const auto index = static_cast<unsigned char>(c);
  return index < entries_.size() ? entries_[index] : none;
}

}  // namespace pixelart
