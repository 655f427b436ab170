/*
 * Turns a loaded project into the finished output files. RenderAll paints each sheet and image on
 * a canvas in art pixels, scales it by the definition's factor, encodes it as PNG, and adds the
 * JSON that belongs to a sheet. PaintSheet and PaintImage work out positions and share PaintLayer,
 * which looks up each character through ColourOf in a flattened legend from LegendFor. References
 * to unknown pictures, layouts or sheet and image legends are found only while painting, and they
 * throw an ArtError that ends the whole rendering.
 */
#include "Renderer.h"

#include "ArtError.h"
#include "PngWriter.h"

#include <algorithm>

namespace pixelart {

namespace {

// Textures bigger than this are of no use on a phone and would only eat memory.
constexpr int MaxOutputSide = 8192;

// Ordered dithering keeps gradients inside the palette and is the same on every machine.
constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The % operator keeps the sign of x, so negative values need a shift: with width 16, -3 gives -3
// and then 13, while 18 gives 2. The width must not be zero.
int Wrap(int x, int width) {
  const int m = x % width;
  return m < 0 ? m + width : m;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char* const hex = "0123456789abcdef";
      out += "\\u00";
      out.push_back(hex[(c >> 4) & 0xF]);
      out.push_back(hex[c & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

}  // namespace

Renderer::Renderer(const ArtProject& project) : project_(project) {}

// Flattens a legend and its ancestors into one table on first use and keeps it in legends_, so
// later sheets and images with the same legend skip the walk up the chain.
const Renderer::FlatLegend& Renderer::LegendFor(const std::string& name) const {
  if (const auto found = legends_.find(name); found != legends_.end()) {
    return found->second;
  }
  // Collect the chain child-first, then apply parent-first so children override.
  std::vector<const Legend*> chain;
  for (const Legend* at = project_.FindLegend(name); at != nullptr;
       at = at->Parent().empty() ? nullptr : project_.FindLegend(at->Parent())) {
    chain.push_back(at);
  }
  if (chain.empty()) {
    throw ArtError("unknown legend '" + name + "'");
  }
  FlatLegend flat;
  for (auto legend = chain.rbegin(); legend != chain.rend(); ++legend) {
    for (int c = 0; c < 128; ++c) {
      // Characters this legend does not define keep what an ancestor gave them. If the parent
      // defines g and w and the child only g, the child's g replaces the parent's and w stays.
      if (const auto& entry = (*legend)->Get(static_cast<char>(c))) {
        flat[static_cast<std::size_t>(c)] = entry->colour;
      }
    }
  }
  return legends_.emplace(name, flat).first->second;
}

// A null picture means that an image step named the character itself. The error is placed at the
// use and not at the drawing, because the same picture may be fine with another legend.
Rgba Renderer::ColourOf(const FlatLegend& legend, const std::string& legendName, char c, const Picture* picture,
                        const SourceLocation& usedAt) const {
  const auto& colour = legend[static_cast<unsigned char>(c) & 0x7F];
  if (!colour) {
    std::string what = picture != nullptr
                           ? "picture '" + picture->Name() + "' (drawn at " + picture->Where().ToString() + ")"
                           : std::string("this step");
    throw ArtError(usedAt,
                   what + " uses '" + std::string(1, c) + "', which legend '" + legendName + "' does not define");
  }
  return *colour;
}

// Expects left and top to be final canvas positions and does not read the layer's own x and y,
// which the callers have already taken into account. Wrapping applies to x only, so callers must
// make sure that the rows fit.
void Renderer::PaintLayer(Canvas& canvas, const FlatLegend& legend, const std::string& legendName, const Layer& layer,
                          int left, int top, bool wrap) const {
  const Picture* picture = project_.FindPicture(layer.picture);
  if (picture == nullptr) {
    throw ArtError(layer.where, "unknown picture '" + layer.picture + "'");
  }
  for (int y = 0; y < picture->Height(); ++y) {
    for (int x = 0; x < picture->Width(); ++x) {
      const Rgba colour = ColourOf(legend, legendName, picture->At(x, y), picture, layer.where);
      // Skipping clear pixels lets earlier layers show through. The lookup comes first, so an
      // undefined character still raises an error.
      if (colour.IsClear()) {
        continue;
      }
      const int px = wrap ? Wrap(left + x, canvas.Width()) : left + x;
      canvas.Set(px, top + y, colour);
    }
  }
}

// Merges the sheet's layouts and its own frames into one map by frame number. The map holds
// pointers to the frames in those definitions, not copies, so it must not outlive them.
std::map<int, const FrameDef*> Renderer::FramesOf(const SheetDef& sheet) const {
  std::map<int, const FrameDef*> frames;
  std::map<int, std::string> fromLayout;
  for (const auto& layoutName : sheet.layouts) {
    const LayoutDef* layout = project_.FindLayout(layoutName);
    if (layout == nullptr) {
      throw ArtError(sheet.where, "sheet '" + sheet.path + "' uses unknown layout '" + layoutName + "'");
    }
    for (const auto& frame : layout->frames) {
      // Two layouts that give the same number are an error, since neither has precedence.
      // fromLayout exists to name the first of them in the message.
      if (const auto clash = fromLayout.find(frame.number); clash != fromLayout.end()) {
        throw ArtError(frame.where, "frame " + std::to_string(frame.number) + " is in both layouts '" + clash->second +
                                        "' and '" + layoutName + "' used by sheet '" + sheet.path + "'");
      }
      fromLayout.emplace(frame.number, layoutName);
      frames[frame.number] = &frame;
    }
  }
  // The sheet's own frames win over its layouts: that is how one theme swaps a tile.
  for (const auto& frame : sheet.frames) {
    frames[frame.number] = &frame;
  }
  return frames;
}

// Paints all cells at art size, so a 64-pixel cell at scale 4 is 16 art pixels wide here. Frames
// are numbered from 1, row by row.
Canvas Renderer::PaintSheet(const SheetDef& sheet) const {
  const int cellW = sheet.cellWidth / sheet.scale;
  const int cellH = sheet.cellHeight / sheet.scale;
  const int count = sheet.columns * sheet.rows;
  const auto frames = FramesOf(sheet);
  for (const auto& [number, frame] : frames) {
    if (number > count) {
      throw ArtError(frame->where, "frame " + std::to_string(number) + " is past the last cell of sheet '" +
                                       sheet.path + "' (" + std::to_string(sheet.columns) + "x" +
                                       std::to_string(sheet.rows) + " = " + std::to_string(count) + " cells)");
    }
  }
  // Runs after the merge, so a number missing from a layout is accepted when the sheet supplies
  // that frame itself.
  for (int number = 1; number <= count; ++number) {
    if (frames.find(number) == frames.end()) {
      throw ArtError(sheet.where, "sheet '" + sheet.path + "' has nothing in frame " + std::to_string(number) +
                                      " (every cell needs a picture; draw a neutral one for unused numbers)");
    }
  }

  // The limit applies to the scaled output, hence cellWidth and not cellW, and is tested before
  // the canvas is created.
  if (sheet.cellWidth * sheet.columns > MaxOutputSide || sheet.cellHeight * sheet.rows > MaxOutputSide) {
    throw ArtError(sheet.where, "sheet '" + sheet.path + "' would be larger than " + std::to_string(MaxOutputSide) +
                                    " pixels on a side");
  }
  const FlatLegend& legend = LegendFor(sheet.legend);
  Canvas canvas(cellW * sheet.columns, cellH * sheet.rows);
  for (const auto& [number, frame] : frames) {
    // With 4 columns, frame 6 gives 5 % 4 = 1 and 5 / 4 = 1, which is the second column of the
    // second row.
    const int cellLeft = ((number - 1) % sheet.columns) * cellW;
    const int cellTop = ((number - 1) / sheet.columns) * cellH;
    for (const auto& layer : frame->layers) {
      const Picture* picture = project_.FindPicture(layer.picture);
      if (picture == nullptr) {
        throw ArtError(layer.where, "unknown picture '" + layer.picture + "'");
      }
      // Rounds down for negative room as well: 5 gives 2, and -1 gives -1 where plain division
      // would give 0. An oversized picture is therefore reported at a negative position.
      const auto centre = [](int room) { return room >= 0 ? room / 2 : (room - 1) / 2; };
      const int x = layer.placed ? layer.x : centre(cellW - picture->Width());
      const int y = layer.placed ? layer.y : centre(cellH - picture->Height());
      // PaintLayer knows nothing of cells, so without this test a picture that is too large or
      // badly placed would paint into neighbouring frames.
      if (x < 0 || y < 0 || x + picture->Width() > cellW || y + picture->Height() > cellH) {
        throw ArtError(layer.where, "picture '" + layer.picture + "' (" + std::to_string(picture->Width()) + "x" +
                                        std::to_string(picture->Height()) + ") placed at " + std::to_string(x) + "," +
                                        std::to_string(y) + " does not fit in a " + std::to_string(cellW) + "x" +
                                        std::to_string(cellH) + " cell of sheet '" + sheet.path + "'");
      }
      PaintLayer(canvas, legend, sheet.legend, layer, cellLeft + x, cellTop + y, false);
    }
  }
  return canvas;
}

// Applies the steps in their listed order, each painting over the earlier ones. Coordinates are
// art pixels, and only the size limit looks at the scaled result.
Canvas Renderer::PaintImage(const ImageDef& image) const {
  using Kind = ImageDef::Step::Kind;
  if (image.width * image.scale > MaxOutputSide || image.height * image.scale > MaxOutputSide) {
    throw ArtError(image.where, "image '" + image.path + "' would be larger than " + std::to_string(MaxOutputSide) +
                                    " pixels on a side");
  }
  const FlatLegend& legend = LegendFor(image.legend);
  Canvas canvas(image.width, image.height);
  for (const auto& step : image.steps) {
    switch (step.kind) {
      case Kind::Fill: {
        const Rgba colour = ColourOf(legend, image.legend, step.colours[0], nullptr, step.where);
        for (int y = 0; y < image.height; ++y) {
          for (int x = 0; x < image.width; ++x) {
            canvas.Set(x, y, colour);
          }
        }
        break;
      }
      case Kind::Rect: {
        const Rgba colour = ColourOf(legend, image.legend, step.colours[0], nullptr, step.where);
        for (int y = step.y; y < step.y + step.height; ++y) {
          // Capping the width at the image width stops a wide rectangle from going round and
          // painting the same columns again. In an image 32 wide, x = 30 with width 4 covers
          // columns 30, 31, 0 and 1.
          for (int x = step.x; x < step.x + std::min(step.width, image.width); ++x) {
            canvas.Set(Wrap(x, image.width), y, colour);
          }
        }
        break;
      }
      case Kind::Gradient: {
        std::vector<Rgba> colours;
        for (const char c : step.colours) {
          colours.push_back(ColourOf(legend, image.legend, c, nullptr, step.where));
        }
        // Colour i sits fully on row i*(h-1)/k; rows between dither towards the next one.
        const int segments = static_cast<int>(colours.size()) - 1;
        // The minimum of 1 avoids a division by zero for a gradient one row high, which then shows
        // just its first colour.
        const int span = std::max(1, step.height - 1);
        for (int r = 0; r < step.height; ++r) {
          // Position counts sixteenths of a segment. With 3 colours over 9 rows, row 2 gives 2 * 2
          // * 16 / 8 = 8, so index 0 and fraction 8, halfway from the first colour to the second.
          // The last row gives 32, so index 2 and fraction 0.
          const int position = r * segments * 16 / span;
          const int index = std::min(position / 16, segments);
          const int fraction = position - index * 16;
          const int y = step.y + r;
          for (int x = 0; x < image.width; ++x) {
            // The pattern depends on image coordinates and not on the step's own rows. At y = 2
            // with fraction 8 the thresholds 3, 11, 1, 9 let every other pixel take the next
            // colour. The index test keeps the last colour from reaching past the end of the list.
            const bool next = index < segments && Bayer[y % 4][x % 4] < fraction;
            canvas.Set(x, y, colours[static_cast<std::size_t>(next ? index + 1 : index)]);
          }
        }
        break;
      }
      case Kind::Stamp:
      case Kind::Repeat: {
        const Picture* picture = project_.FindPicture(step.layer.picture);
        if (picture == nullptr) {
          throw ArtError(step.where, "unknown picture '" + step.layer.picture + "'");
        }
        // Height must fit completely because only x wraps. A picture wider than the image would
        // wrap onto itself, so that is refused as well.
        if (step.layer.y < 0 || step.layer.y + picture->Height() > image.height || picture->Width() > image.width) {
          throw ArtError(step.where, "picture '" + picture->Name() + "' (" + std::to_string(picture->Width()) + "x" +
                                         std::to_string(picture->Height()) + ") at y " + std::to_string(step.layer.y) +
                                         " does not fit in image '" + image.path + "' (" + std::to_string(image.width) +
                                         "x" + std::to_string(image.height) + ")");
        }
        // Whole copies only: width 64 with spacing 16 gives 4 evenly spaced copies, while spacing
        // 20 gives 3 and leaves a wider gap before the pattern starts again. For a seamless repeat
        // the spacing must divide the width.
        const int copies = step.kind == Kind::Stamp ? 1 : image.width / step.spacing;
        for (int i = 0; i < copies; ++i) {
          PaintLayer(canvas, legend, image.legend, step.layer, step.layer.x + i * step.spacing, step.layer.y, true);
        }
        break;
      }
    }
  }
  return canvas;
}

// The pivot values are inserted as they stand, without quotes, so they must already be text that
// JSON accepts as numbers.
std::string Renderer::SheetJson(const SheetDef& sheet) {
  return "{\"cellWidth\":" + std::to_string(sheet.cellWidth) + ",\"cellHeight\":" + std::to_string(sheet.cellHeight) +
         ",\"pixelsPerUnit\":" + std::to_string(sheet.pixelsPerUnit) + ",\"pivot\":[" + sheet.pivotX + "," +
         sheet.pivotY + "],\"count\":" + std::to_string(sheet.columns * sheet.rows) + "}\n";
}

std::string Renderer::AnimJson(const SheetDef& sheet) {
  const int count = sheet.columns * sheet.rows;
  std::string out = "{\"sheet\":" + JsonString(sheet.path) + ",\"clips\":{\n";
  for (std::size_t i = 0; i < sheet.clips.size(); ++i) {
    const auto& clip = sheet.clips[i];
    out += "  " + JsonString(clip.name) + ":{\"frames\":[";
    for (std::size_t f = 0; f < clip.frames.size(); ++f) {
      // Clips are checked against the cell count here, which happens only after the sheet has been
      // painted in RenderAll.
      if (clip.frames[f] > count) {
        throw ArtError(clip.where, "clip '" + clip.name + "' uses frame " + std::to_string(clip.frames[f]) +
                                       " but sheet '" + sheet.path + "' has only " + std::to_string(count));
      }
      // The engine indexes frames from 0; the sources count cells from 1.
      if (f > 0) {
        out += ',';
      }
      out += std::to_string(clip.frames[f] - 1);
    }
    out += "],\"fps\":" + std::to_string(clip.fps) + ",\"loop\":" + (clip.loop ? "true" : "false") + "}";
    // JSON forbids a comma after the last entry, so only the clips before it get one.
    out += i + 1 < sheet.clips.size() ? ",\n" : "\n";
  }
  out += "}}\n";
  return out;
}

// Gives each sheet a PNG and a .sheet.json, plus an .anim.json when it has clips, and each image
// just a PNG.
std::vector<OutputFile> Renderer::RenderAll() const {
  std::vector<OutputFile> files;
  for (const auto& sheet : project_.Sheets()) {
    files.push_back({sheet.path + ".png", PngWriter::Encode(PaintSheet(sheet).Scaled(sheet.scale))});
    files.push_back({sheet.path + ".sheet.json", Bytes(SheetJson(sheet))});
    if (!sheet.clips.empty()) {
      files.push_back({sheet.path + ".anim.json", Bytes(AnimJson(sheet))});
    }
  }
  for (const auto& image : project_.Images()) {
    files.push_back({image.path + ".png", PngWriter::Encode(PaintImage(image).Scaled(image.scale))});
  }
  // Sorting by path makes the order of the files, and so of the messages printed for them,
  // independent of the order of definitions in the sources.
  std::sort(files.begin(), files.end(), [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace pixelart
