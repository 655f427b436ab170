#pragma once

#include "ArtProject.h"
#include "Canvas.h"
#include "OutputFile.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixelart {

// Paints the sheets and images of a finished project and encodes them. Painting never blends:
// a picture's pixel replaces what is under it unless its character maps to 'clear', so the
// output holds only palette colours (with the opacities the legends give them).
class Renderer final {
 public:
  explicit Renderer(const ArtProject& project);

  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Every file, sorted by path.
  std::vector<OutputFile> RenderAll() const;

  // At art resolution, before scaling: for tests and for people poking at one sheet.
  Canvas PaintSheet(const SheetDef& sheet) const;
  Canvas PaintImage(const ImageDef& image) const;

  static std::string SheetJson(const SheetDef& sheet);
  static std::string AnimJson(const SheetDef& sheet);

 private:
  using FlatLegend = std::array<std::optional<Rgba>, 128>;

  const FlatLegend& LegendFor(const std::string& name) const;
  Rgba ColourOf(const FlatLegend& legend, const std::string& legendName, char c, const Picture* picture,
                const SourceLocation& usedAt) const;
  void PaintLayer(Canvas& canvas, const FlatLegend& legend, const std::string& legendName, const Layer& layer, int left,
                  int top, bool wrap) const;
  std::map<int, const FrameDef*> FramesOf(const SheetDef& sheet) const;

  const ArtProject& project_;
  // Flattened legends, filled on first use: a cache behind a logically const lookup.
  mutable std::map<std::string, FlatLegend> legends_;
};

}  // namespace pixelart
