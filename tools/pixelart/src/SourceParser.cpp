/*
 * Turns the text of one source file into legends, pictures, layouts, sheets and images, and adds
 * them to the project. Parse walks the lines once and hands the opening line of a block to the
 * matching block parser, which reads on until its own 'end'. They share one cursor, current_,
 * which NextLine alone moves; Words, Here and Fail work on the line it stands on, so an error
 * names the right place only while that line is still current. The first mistake ends the parse
 * with an ArtError.
 */
#include "SourceParser.h"

#include "ArtError.h"
#include "TextLines.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace pixelart {

namespace {

const char* const BlockUsage = "expected a block: legend, picture, layout, sheet or image";

// Pivot values are copied into the JSON as written, so they must be plain decimals from 0
// to 1: "0", "0.5", ".25", "1", "1.0".
bool IsFraction(const std::string& word) {
  // Without a dot find gives npos, and substr then takes the entire word as the whole part.
  const auto dot = word.find('.');
  const std::string whole = word.substr(0, dot);
  const std::string part = dot == std::string::npos ? std::string() : word.substr(dot + 1);
  // An empty text counts as all digits here, so the checks below must deal with an empty side of
  // the dot themselves.
  const auto allDigits = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  // Catches a lone "." and the empty word, which a source line can produce by writing "".
  if (whole.empty() && part.empty()) {
    return false;
  }
  // A dot needs digits after it: "1." fails while ".25" passes. A sign is not a digit, so "-0"
  // fails too, and in "1.2.3" the second dot is left in the fraction and fails there.
  if (!allDigits(whole) || !allDigits(part) || (dot != std::string::npos && part.empty())) {
    return false;
  }
  const auto firstNonZero = whole.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    return true;  // below 1
  }
  // The whole part is at least 1 here, so only exactly 1 is left: "1.0" passes, "1.01" fails on
  // its last digit and "2" on its whole part. Comparing text means that no length of input can
  // overflow.
  return whole.substr(firstNonZero) == "1" && part.find_first_not_of('0') == std::string::npos;
}

}  // namespace

// The lines are copied out of the text, so the caller may drop the text afterwards. The project is
// kept by reference and must outlive the parser.
SourceParser::SourceParser(ArtProject& project, std::string fileName, std::string_view text)
    : project_(project), fileName_(std::move(fileName)), lines_(TextLines::SplitLines(text)) {}

// current_ counts from 0, people count lines from 1.
SourceLocation SourceParser::Here() const { return SourceLocation{fileName_, static_cast<int>(current_ + 1)}; }

void SourceParser::Fail(const std::string& message) const { throw ArtError(Here(), message); }

// After NextLine has returned true the result holds at least one word, because blank and comment
// lines were skipped; callers read words[0] relying on that. The word itself may still be empty if
// it was written as "".
std::vector<std::string> SourceParser::Words() const {
  try {
    return TextLines::SplitWords(lines_[current_]);
  } catch (const std::invalid_argument& e) {
    // SplitWords knows neither file nor line, so its message is thrown again with the place. Fail
    // does not return, which is why this path needs no return value.
    Fail(e.what());
  }
}

bool SourceParser::NextLine() {
  std::size_t next = started_ ? current_ + 1 : 0;
  while (next < lines_.size() && TextLines::IsCommentOrBlank(lines_[next])) {
    ++next;
  }
  started_ = true;
  if (next >= lines_.size()) {
    current_ = lines_.size() == 0 ? 0 : lines_.size() - 1;
    return false;
  }
  current_ = next;
  return true;
}

// Both bounds are allowed values. `what` opens the error message, so it should read as the subject
// of a sentence.
int SourceParser::Number(const std::string& word, const std::string& what, int lowest, int highest) const {
  int value = 0;
  if (!TextLines::ParseInt(word, value)) {
    Fail(what + " must be a whole number, got '" + word + "'");
  }
  if (value < lowest || value > highest) {
    Fail(what + " must be between " + std::to_string(lowest) + " and " + std::to_string(highest) + ", got " + word);
  }
  return value;
}

// The count includes the keyword: "cell 6 4" is three words.
void SourceParser::ExpectCount(const std::vector<std::string>& words, std::size_t count,
                               const std::string& usage) const {
  if (words.size() != count) {
    Fail("expected \"" + usage + "\"");
  }
}

void SourceParser::CheckName(const std::string& word, const std::string& what) const {
  // The emptiness test must come first, as front() needs a character. The cast matters because the
  // character functions are undefined for negative values, which a plain char can hold.
  bool good = !word.empty() && std::isalpha(static_cast<unsigned char>(word.front()));
  for (const char c : word) {
    good = good && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  }
  if (!good) {
    Fail("'" + word + "' is not a usable " + what + " name (a letter, then letters, digits or _)");
  }
}

void SourceParser::CheckPath(const std::string& word) const {
  // Outputs land inside the assets folder: plain relative names, no way out of it.
  bool good = !word.empty() && word.front() != '/' && word.back() != '/';
  // True while the current segment has no character yet. In "a//b" the second slash finds it true,
  // so empty segments are refused; "." is not an accepted character, which rules out ".." as well.
  bool segmentStart = true;
  for (const char c : word) {
    if (c == '/') {
      good = good && !segmentStart;
      segmentStart = true;
      continue;
    }
    good = good && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    segmentStart = false;
  }
  if (!good) {
    Fail("output path '" + word +
         "' must be relative, made of letters, digits, _ and -, separated by / and without extension");
  }
}

Rgba SourceParser::ParseColour(const std::string& word) const {
  // Tested before the palette is searched, so a palette colour named 'clear' could not be reached
  // by that bare word.
  if (word == "clear") {
    return Rgba{};
  }
  std::string name = word;
  int alphaPercent = 100;
  if (const auto at = word.find('@'); at != std::string::npos) {
    name = word.substr(0, at);
    alphaPercent = Number(word.substr(at + 1), "the opacity after @ (percent)", 1, 100);
  }
  const auto colour = project_.Colours().Find(name);
  if (!colour) {
    Fail("colour '" + name + "' is not in the palette");
  }
  Rgba result = *colour;
  // Adding 50 before dividing by 100 rounds to the nearest value: 50 percent gives (12750 + 50) /
  // 100 = 128, and 100 percent gives 255. The lowest percentage, 1, gives 3, so an opacity never
  // turns a colour into a clear one.
  result.a = static_cast<std::uint8_t>((alphaPercent * 255 + 50) / 100);
  return result;
}

// Reads "name" or "name@x,y". Whether the picture exists is not checked here, so a block may name
// one that is written further down.
Layer SourceParser::ParseLayer(const std::string& word) const {
  Layer layer;
  layer.where = Here();
  const auto at = word.find('@');
  layer.picture = word.substr(0, at);
  CheckName(layer.picture, "picture");
  if (at != std::string::npos) {
    const std::string place = word.substr(at + 1);
    const auto comma = place.find(',');
    if (comma == std::string::npos) {
      Fail("a placed picture is written name@x,y, got '" + word + "'");
    }
    layer.placed = true;
    // Only the first comma splits, so in "p@1,2,3" the y part is "2,3" and Number refuses it.
    // Negative places are accepted; whether the picture fits is not decided here.
    layer.x = Number(place.substr(0, comma), "x of '" + word + "'", -4096, 4096);
    layer.y = Number(place.substr(comma + 1), "y of '" + word + "'", -4096, 4096);
  }
  return layer;
}

FrameDef SourceParser::ParseFrame(const std::vector<std::string>& words) const {
  if (words.size() < 3) {
    Fail("expected \"frame NUMBER picture [picture@x,y ...]\"");
  }
  FrameDef frame;
  frame.where = Here();
  // The upper bound equals the number of cells in the largest grid ParseSheet accepts, 256 x 256.
  // Whether the number fits the sheet's own grid is not checked here.
  frame.number = Number(words[1], "frame number", 1, 65536);
  // The order of the layers is kept because it is the painting order: later ones cover earlier
  // ones.
  for (std::size_t i = 2; i < words.size(); ++i) {
    frame.layers.push_back(ParseLayer(words[i]));
  }
  return frame;
}

void SourceParser::Parse() {
  // Each block parser leaves the cursor on the last line it used, its 'end' or the one-line mirror
  // form, so the next NextLine call lands after the block.
  while (NextLine()) {
    const auto words = Words();
    const std::string& keyword = words.front();
    if (keyword == "legend") {
      ParseLegend(words);
    } else if (keyword == "picture") {
      ParsePicture(words);
    } else if (keyword == "layout") {
      ParseLayout(words);
    } else if (keyword == "sheet") {
      ParseSheet(words);
    } else if (keyword == "image") {
      ParseImage(words);
    } else {
      Fail(std::string(BlockUsage) + ", got '" + keyword + "'");
    }
  }
}

void SourceParser::ParseLegend(const std::vector<std::string>& header) {
  if (header.size() != 2 && !(header.size() == 4 && header[2] == "extends")) {
    Fail("expected \"legend NAME\" or \"legend NAME extends OTHER\"");
  }
  CheckName(header[1], "legend");
  const std::string parent = header.size() == 4 ? header[3] : std::string();
  if (!parent.empty()) {
    CheckName(parent, "legend");
  }
  Legend legend(header[1], parent, Here());
  // Kept because the cursor has moved to the last line by the time a missing 'end' is noticed,
  // while the error should point at the line that opened the block.
  const SourceLocation start = Here();
  while (true) {
    if (!NextLine()) {
      throw ArtError(start, "legend '" + header[1] + "' has no closing 'end'");
    }
    const auto words = Words();
    // Comments are already stripped from the words, so "end  # note" closes the block too.
    if (words.size() == 1 && words[0] == "end") {
      break;
    }
    ExpectCount(words, 2, "CHARACTER COLOUR[@PERCENT]  (or 'end')");
    if (words[0].size() != 1) {
      Fail("a legend entry starts with one character, got '" + words[0] + "'");
    }
    legend.Define(words[0][0], ParseColour(words[1]), Here());
  }
  project_.AddLegend(std::move(legend));
}

void SourceParser::ParsePicture(const std::vector<std::string>& header) {
  // The mirror form is a single line without rows or 'end', so it must return before the row loop,
  // which would swallow the following blocks.
  if (header.size() == 4 && header[2] == "mirror") {
    CheckName(header[1], "picture");
    CheckName(header[3], "picture");
    project_.AddPicture(Picture::MirrorOf(header[1], Here(), header[3]));
    return;
  }
  if (header.size() != 2) {
    Fail("expected \"picture NAME\" (rows follow) or \"picture NAME mirror OTHER\"");
  }
  CheckName(header[1], "picture");
  const SourceLocation start = Here();
  std::vector<std::string> rows;
  while (true) {
    if (!NextLine()) {
      throw ArtError(start, "picture '" + header[1] + "' has no closing 'end'");
    }
    // A row is the first word on its line; anything after a blank is a note for people.
    const std::string_view trimmed = TextLines::Trim(lines_[current_]);
    // Cut from the raw line instead of using Words(), so quotes and # within a row are not treated
    // as quoting or comments but meet the pixel check below. Without a blank, npos makes substr
    // keep the whole row.
    const std::string row(trimmed.substr(0, trimmed.find_first_of(" \t")));
    // A row spelled exactly "end" closes the picture, so those three characters can't form a row
    // of pixels.
    if (row == "end") {
      break;
    }
    for (const char c : row) {
      if (!Legend::IsPixelChar(c)) {
        Fail("picture '" + header[1] + "' has a character that cannot be a pixel in row '" + row + "'");
      }
    }
    // The first row sets the width for all the others. The current row isn't stored yet, hence the
    // + 1 in the message.
    if (!rows.empty() && row.size() != rows.front().size()) {
      Fail("picture '" + header[1] + "' row " + std::to_string(rows.size() + 1) + " is " + std::to_string(row.size()) +
           " pixels wide, its first row is " + std::to_string(rows.front().size()));
    }
    rows.push_back(row);
  }
  project_.AddPicture(Picture(header[1], start, std::move(rows)));
}

void SourceParser::ParseLayout(const std::vector<std::string>& header) {
  ExpectCount(header, 2, "layout NAME");
  CheckName(header[1], "layout");
  LayoutDef layout{header[1], Here(), {}};
  // Covers this layout alone; another layout or a sheet may use the same frame numbers.
  std::set<int> numbers;
  while (true) {
    if (!NextLine()) {
      throw ArtError(layout.where, "layout '" + layout.name + "' has no closing 'end'");
    }
    const auto words = Words();
    if (words.size() == 1 && words[0] == "end") {
      break;
    }
    if (words[0] != "frame") {
      Fail("a layout holds only \"frame NUMBER picture...\" lines, got '" + words[0] + "'");
    }
    FrameDef frame = ParseFrame(words);
    if (!numbers.insert(frame.number).second) {
      Fail("layout '" + layout.name + "' defines frame " + std::to_string(frame.number) + " twice");
    }
    layout.frames.push_back(std::move(frame));
  }
  project_.AddLayout(std::move(layout));
}

void SourceParser::ParseSheet(const std::vector<std::string>& header) {
  ExpectCount(header, 2, "sheet PATH");
  CheckPath(header[1]);
  SheetDef sheet;
  sheet.path = header[1];
  sheet.where = Here();
  // The three sets live only for this block: settings given once, the sheet's own frame numbers,
  // and clip names.
  std::set<std::string> seenKeys;
  std::set<int> numbers;
  std::set<std::string> clipNames;
  while (true) {
    if (!NextLine()) {
      throw ArtError(sheet.where, "sheet '" + sheet.path + "' has no closing 'end'");
    }
    const auto words = Words();
    const std::string& key = words[0];
    if (words.size() == 1 && key == "end") {
      break;
    }
    // These keys add to a list, so they may come many times; any other setting would silently
    // replace its earlier value and is refused the second time.
    const bool repeatable = key == "use" || key == "frame" || key == "clip";
    if (!repeatable && !seenKeys.insert(key).second) {
      Fail("sheet '" + sheet.path + "' sets '" + key + "' twice");
    }
    if (key == "legend") {
      ExpectCount(words, 2, "legend NAME");
      CheckName(words[1], "legend");
      sheet.legend = words[1];
    } else if (key == "scale") {
      ExpectCount(words, 2, "scale N");
      sheet.scale = Number(words[1], "scale", 1, 64);
    } else if (key == "cell") {
      ExpectCount(words, 3, "cell WIDTH HEIGHT");
      sheet.cellWidth = Number(words[1], "cell width", 1, 4096);
      sheet.cellHeight = Number(words[2], "cell height", 1, 4096);
    } else if (key == "grid") {
      ExpectCount(words, 3, "grid COLUMNS ROWS");
      sheet.columns = Number(words[1], "grid columns", 1, 256);
      sheet.rows = Number(words[2], "grid rows", 1, 256);
    } else if (key == "pivot") {
      ExpectCount(words, 3, "pivot X Y");
      for (std::size_t i = 1; i < 3; ++i) {
        if (!IsFraction(words[i])) {
          Fail("pivot values are fractions of the cell from 0 to 1, got '" + words[i] + "'");
        }
      }
      sheet.pivotX = words[1];
      sheet.pivotY = words[2];
    } else if (key == "ppu") {
      ExpectCount(words, 2, "ppu PIXELS_PER_UNIT");
      sheet.pixelsPerUnit = Number(words[1], "ppu", 1, 100000);
    } else if (key == "use") {
      ExpectCount(words, 2, "use LAYOUT");
      CheckName(words[1], "layout");
      sheet.layouts.push_back(words[1]);
    } else if (key == "frame") {
      FrameDef frame = ParseFrame(words);
      // Only frames written in the sheet itself are compared. Repeating a number from a used
      // layout is allowed, since that is how a sheet overrides the layout's frame.
      if (!numbers.insert(frame.number).second) {
        Fail("sheet '" + sheet.path + "' defines frame " + std::to_string(frame.number) + " twice");
      }
      sheet.frames.push_back(std::move(frame));
    } else if (key == "clip") {
      // clip NAME fps N loop|once frames N N ...
      if (words.size() < 7 || words[2] != "fps" || (words[4] != "loop" && words[4] != "once") || words[5] != "frames") {
        Fail("expected \"clip NAME fps N loop|once frames N [N ...]\"");
      }
      SheetDef::Clip clip;
      // The name skips CheckName on purpose of the format: a quoted clip name may hold blanks. It
      // only has to be non-empty and unique in this sheet.
      clip.name = words[1];
      clip.where = Here();
      if (clip.name.empty() || !clipNames.insert(clip.name).second) {
        Fail("clip name '" + clip.name + "' is empty or used twice in this sheet");
      }
      clip.fps = Number(words[3], "fps", 1, 240);
      clip.loop = words[4] == "loop";
      for (std::size_t i = 6; i < words.size(); ++i) {
        // Only the general range is tested, because 'grid' may still follow further down and the
        // number of cells is not known yet.
        clip.frames.push_back(Number(words[i], "clip frame number", 1, 65536));
      }
      sheet.clips.push_back(std::move(clip));
    } else {
      Fail("unknown sheet setting '" + key + "' (legend, scale, cell, grid, pivot, ppu, use, frame, clip, end)");
    }
  }
  // Number accepts nothing below 1 for these sizes, so 0 means the line was not given. Height and
  // rows need no test, as they are set on the same lines as width and columns.
  if (sheet.legend.empty() || sheet.cellWidth == 0 || sheet.columns == 0) {
    throw ArtError(sheet.where, "sheet '" + sheet.path + "' needs at least 'legend', 'cell' and 'grid'");
  }
  // Has to wait until the block is closed, as 'scale' and 'cell' may come in either order. A 6x4
  // cell at scale 2 holds 3x2 art pixels; 8 at scale 3 leaves a remainder of 2 and is refused.
  if (sheet.cellWidth % sheet.scale != 0 || sheet.cellHeight % sheet.scale != 0) {
    throw ArtError(sheet.where, "sheet '" + sheet.path + "': cell size " + std::to_string(sheet.cellWidth) + "x" +
                                    std::to_string(sheet.cellHeight) + " is not a multiple of scale " +
                                    std::to_string(sheet.scale));
  }
  project_.AddSheet(std::move(sheet));
}

void SourceParser::ParseImage(const std::vector<std::string>& header) {
  ExpectCount(header, 2, "image PATH");
  CheckPath(header[1]);
  ImageDef image;
  image.path = header[1];
  image.where = Here();
  std::set<std::string> seenKeys;
  while (true) {
    if (!NextLine()) {
      throw ArtError(image.where, "image '" + image.path + "' has no closing 'end'");
    }
    const auto words = Words();
    const std::string& key = words[0];
    if (words.size() == 1 && key == "end") {
      break;
    }
    if (key == "legend" || key == "scale" || key == "size") {
      if (!seenKeys.insert(key).second) {
        Fail("image '" + image.path + "' sets '" + key + "' twice");
      }
      // Steps are checked against the image size while they are read, so a later 'size' would
      // leave earlier steps with ranges that no longer hold.
      if (!image.steps.empty()) {
        Fail("'" + key + "' must come before the painting steps");
      }
    }
    ImageDef::Step step;
    step.where = Here();
    if (key == "legend") {
      ExpectCount(words, 2, "legend NAME");
      CheckName(words[1], "legend");
      image.legend = words[1];
      continue;
    }
    if (key == "scale") {
      ExpectCount(words, 2, "scale N");
      image.scale = Number(words[1], "scale", 1, 64);
      continue;
    }
    if (key == "size") {
      ExpectCount(words, 3, "size WIDTH HEIGHT   (art pixels)");
      image.width = Number(words[1], "image width", 1, 4096);
      image.height = Number(words[2], "image height", 1, 4096);
      continue;
    }
    // Width 0 means 'size' has not been read. The bounds below, such as image.height - 1, make
    // sense only once it has.
    if (image.width == 0) {
      Fail("image '" + image.path + "' needs 'size' before its painting steps");
    }
    // Checks that the characters could stand in a legend and that there are enough of them;
    // whether the image's legend defines them is not looked up here.
    const auto colourChars = [this](const std::string& word, std::size_t least) {
      for (const char c : word) {
        if (!Legend::IsPixelChar(c)) {
          Fail("'" + word + "' is not a list of legend characters");
        }
      }
      if (word.size() < least) {
        Fail("expected at least " + std::to_string(least) + " legend characters, got '" + word + "'");
      }
      return word;
    };
    if (key == "fill") {
      ExpectCount(words, 2, "fill CHARACTER");
      step.kind = ImageDef::Step::Kind::Fill;
      step.colours = colourChars(words[1], 1).substr(0, 1);
      if (words[1].size() != 1) {
        Fail("fill takes one legend character");
      }
    } else if (key == "gradient") {
      ExpectCount(words, 4, "gradient TOP BOTTOM CHARACTERS   (rows TOP..BOTTOM-1, colours top to bottom)");
      step.kind = ImageDef::Step::Kind::Gradient;
      step.y = Number(words[1], "gradient top", 0, image.height - 1);
      // BOTTOM is exclusive and must lie below TOP, so a gradient has at least one row. In an
      // image 9 high, "gradient 0 9 rgb" gives y 0 and height 9, the whole image.
      const int bottom = Number(words[2], "gradient bottom", step.y + 1, image.height);
      step.height = bottom - step.y;
      step.colours = colourChars(words[3], 2);
    } else if (key == "rect") {
      ExpectCount(words, 6, "rect X Y WIDTH HEIGHT CHARACTER");
      step.kind = ImageDef::Step::Kind::Rect;
      // x may lie outside the image because painting wraps around sideways. There is no wrap
      // downwards, so y and height are held within the image; y must be read first, as the limit
      // for height depends on it.
      step.x = Number(words[1], "rect x", -4096, 4096);
      step.y = Number(words[2], "rect y", 0, image.height - 1);
      step.width = Number(words[3], "rect width", 1, 4096);
      step.height = Number(words[4], "rect height", 1, image.height - step.y);
      step.colours = colourChars(words[5], 1);
      if (words[5].size() != 1) {
        Fail("rect takes one legend character");
      }
    } else if (key == "stamp") {
      ExpectCount(words, 2, "stamp PICTURE@X,Y");
      step.kind = ImageDef::Step::Kind::Stamp;
      step.layer = ParseLayer(words[1]);
    } else if (key == "repeat") {
      ExpectCount(words, 3, "repeat PICTURE@X,Y SPACING");
      step.kind = ImageDef::Step::Kind::Repeat;
      step.layer = ParseLayer(words[1]);
      step.spacing = Number(words[2], "repeat spacing", 1, image.width);
      // Spacing 4 in a width of 8 puts copies at 0 and 4, and the next one falls on the first
      // again. Spacing 3 would leave a last gap of 2.
      if (image.width % step.spacing != 0) {
        Fail("repeat spacing " + words[2] + " must divide the image width " + std::to_string(image.width) +
             " or the seam shows");
      }
    } else {
      Fail("unknown image step '" + key + "' (legend, scale, size, fill, gradient, rect, stamp, repeat, end)");
    }
    // ParseLayer also accepts a bare name, which a sheet centres in its cell; an image has no
    // cells, so the place must be written.
    if ((step.kind == ImageDef::Step::Kind::Stamp || step.kind == ImageDef::Step::Kind::Repeat) && !step.layer.placed) {
      Fail("in an image a picture needs a place: write " + step.layer.picture + "@X,Y");
    }
    image.steps.push_back(std::move(step));
  }
  if (image.legend.empty() || image.width == 0) {
    throw ArtError(image.where, "image '" + image.path + "' needs at least 'legend' and 'size'");
  }
  project_.AddImage(std::move(image));
}

}  // namespace pixelart
