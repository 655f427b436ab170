// Tests for the art tool: the PNG bytes, the source format's errors, and the painting rules
// the art relies on (legend overrides, mirrors, layering, wrap-around, JSON sidecars).

#include "ArtError.h"
#include "ArtLoader.h"
#include "PixelartApp.h"
#include "PngReader.h"
#include "PngWriter.h"
#include "Renderer.h"

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace pixelart;

namespace {

// Totals over all tests; main prints them and derives the exit code from `failed`.
int passed = 0;
int failed = 0;
// Set by each test as its first step, so that a failure message can say where it comes from.
std::string currentTest;

// Counts and carries on, so one failed check doesn't hide those after it. A check that later lines
// depend on therefore doesn't protect them.
void Expect(bool condition, const std::string& what) {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    std::cerr << "FAIL [" << currentTest << "] " << what << "\n";
  }
}

const std::string PaletteText =
    "# test palette\n"
    "ink   #101010\n"
    "red   #ff0000   # a comment after the value\n"
    "green #00ff00\n"
    "blue  #0000ff\n";

// The source is always named test.art, which is why the expected messages below start with
// "test.art:LINE".
ArtProject Load(const std::string& source) {
  return ArtLoader::LoadTexts({"palette.txt", PaletteText}, {{"test.art", source}});
}

// Catches ArtError only; any other exception travels on to main and counts as a failed test. The
// text for the no-error case matches none of the expected messages, so a mistake that goes
// unnoticed fails its check.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ArtError& e) {
    return e.what();
  }
  return "(no error)";
}

// These repeat the values in PaletteText at full opacity, so the two must be changed together.
const Rgba Ink{0x10, 0x10, 0x10, 255};
const Rgba Red{255, 0, 0, 255};
const Rgba Green{0, 255, 0, 255};
const Rgba Blue{0, 0, 255, 255};
const Rgba Clear{};

// Reads four bytes, highest first, as PNG stores its numbers: 0, 0, 0, 3 gives 3. The caller must
// make sure that at + 3 is within the data. Widening before the shift keeps a high first byte out
// of a sign bit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

void TestPngEncoding() {
  currentTest = "png encoding";
  Canvas canvas(3, 2);
  canvas.Set(0, 0, Red);
  canvas.Set(1, 0, Rgba{1, 2, 3, 128});
  canvas.Set(2, 1, Rgba{9, 9, 9, 0});  // clear but coloured: must be stored as 0,0,0,0
  const auto bytes = PngWriter::Encode(canvas);

  // Walk the file by hand, independent of PngReader, so a shared mistake cannot hide.
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Expect(std::equal(signature.begin(), signature.end(), bytes.begin()), "signature");
  std::vector<std::string> types;
  std::vector<std::uint8_t> idat;
  bool crcsGood = true;
  // The first chunk follows the 8 signature bytes.
  std::size_t at = 8;
  // A chunk takes at least 12 bytes: 4 for the length, 4 for the type and 4 for the CRC, with the
  // data between type and CRC.
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = U32(bytes, at);
    types.emplace_back(bytes.begin() + static_cast<long>(at + 4), bytes.begin() + static_cast<long>(at + 8));
    // The CRC covers type and data but not the length field, hence the start at + 4 and length + 4
    // bytes. The stored value comes right after the data.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data() + at + 4, length + 4);
    crcsGood = crcsGood && crc == U32(bytes, at + 8 + length);
    if (types.back() == "IHDR") {
      Expect(U32(bytes, at + 8) == 3 && U32(bytes, at + 12) == 2, "IHDR size 3x2");
      // The chunk's data starts at + 8 with width and height, 4 bytes each, so the bit depth is at
      // + 16, the colour type at + 17 and the interlace method at + 20.
      Expect(bytes[at + 16] == 8 && bytes[at + 17] == 6 && bytes[at + 20] == 0, "IHDR 8-bit RGBA, no interlace");
    }
    if (types.back() == "IDAT") {
      // Keeps the data of one chunk only, which is enough because the type list below must hold a
      // single IDAT.
      idat.assign(bytes.begin() + static_cast<long>(at + 8), bytes.begin() + static_cast<long>(at + 8 + length));
    }
    at += 12 + length;
  }
  Expect(at == bytes.size(), "chunks end exactly at the end of the file");
  Expect((types == std::vector<std::string>{"IHDR", "IDAT", "IEND"}), "only IHDR, IDAT, IEND, in order");
  Expect(crcsGood, "every chunk CRC is right");
  // Two rows of one filter byte plus three 4-byte pixels: 2 * 13 = 26 bytes.
  std::vector<std::uint8_t> raw(2 * (1 + 3 * 4));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  Expect(
      uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) == Z_OK && rawSize == raw.size(),
      "IDAT inflates to 2 rows");
  // The pixel at 2,0 was not set and the one at 2,1 was set to 9,9,9 with alpha 0; both must
  // appear as four zeros.
  const std::vector<std::uint8_t> expected = {0, 255, 0, 0, 255, 1, 2, 3, 128, 0, 0, 0, 0,  //
                                              0, 0,   0, 0, 0,   0, 0, 0, 0,   0, 0, 0, 0};
  Expect(raw == expected, "filter byte 0 per row, pixels in RGBA order, clear pixels zeroed");

  Expect(PngWriter::Encode(canvas) == bytes, "encoding is repeatable");
  const Canvas back = PngReader::Decode(bytes);
  // Rgba compares all four channels, so the second pixel equals Clear only because its 9,9,9 was
  // dropped when it was written.
  Expect(back.Get(1, 0) == (Rgba{1, 2, 3, 128}) && back.Get(2, 1) == Clear, "reader gets the pixels back");

  auto broken = bytes;
  // Counting from the end, IEND takes 12 bytes and the CRC of IDAT 4, so position 20 lies in the
  // last four bytes of the IDAT data. The CRC no longer matches, and that must be what the reader
  // reports.
  broken[broken.size() - 20] ^= 0x40;  // inside IDAT
  Expect(ErrorOf([&] { PngReader::Decode(broken); }).find("wrong CRC") != std::string::npos,
         "reader rejects a damaged file");
  Expect(ErrorOf([&] {
           PngReader::Decode({1, 2, 3});
         }).find("signature") != std::string::npos,
         "reader rejects a non-PNG");
}

void TestSourceErrors() {
  currentTest = "source errors";
  const std::string legend = "legend base\n. clear\nK ink\nend\n";
  struct Case {
    std::string source;
    std::string expected;
  };
  // The expected text is searched for within the message, so an entry may leave out the place or
  // the ending. These mistakes must already show while loading, including unknown names and loops,
  // which no single block can reveal.
  const std::vector<Case> cases = {
      {"legend a\nK nocolour\nend\n", "test.art:2: colour 'nocolour' is not in the palette"},
      {"legend a\nK ink@0\nend\n", "test.art:2: the opacity after @ (percent) must be between 1 and 100"},
      {"legend a\nKK ink\nend\n", "test.art:2: a legend entry starts with one character"},
      {"legend a\nK ink\nK red\nend\n", "defines 'K' twice"},
      {"legend a\nK ink\n", "test.art:1: legend 'a' has no closing 'end'"},
      {legend + "picture p\nKK\nK\nend\n", "test.art:7: picture 'p' row 2 is 1 pixels wide, its first row is 2"},
      {legend + "picture p\nend\n", "picture 'p' has no rows"},
      {legend + "picture p\nK\nend\npicture p\nK\nend\n", "test.art:8: picture 'p' is already defined at test.art:5"},
      {legend + "picture p mirror q\n", "picture 'p' mirrors unknown picture 'q'"},
      {legend + "picture p mirror q\npicture q mirror p\n", "mirror loop"},
      {"legend a extends b\nend\n", "legend 'a' extends unknown legend 'b'"},
      {"frobnicate x\n", "test.art:1: expected a block: legend, picture, layout, sheet or image, got 'frobnicate'"},
      {legend + "sheet S\nlegend base\ncell 8 8\nend\n", "sheet 'S' needs at least 'legend', 'cell' and 'grid'"},
      {legend + "sheet S\nlegend base\nscale 3\ncell 8 8\ngrid 1 1\nend\n", "is not a multiple of scale 3"},
      {legend + "sheet ../S\n", "output path '../S' must be relative"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\nframe 1 nothere\nend\n",
       "test.art:9: unknown picture 'nothere'"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid x 1\nend\n",
       "test.art:8: grid columns must be a whole number, got 'x'"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\npivot 0.5 2\nend\n",
       "pivot values are fractions of the cell from 0 to 1, got '2'"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\npivot 1.01 0\nend\n", "got '1.01'"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\npivot 0.5 -0\nend\n", "got '-0'"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\nclip \"a b fps 1 loop frames 1\nend\n",
       "test.art:9: a quoted word has no closing"},
      {legend + "sheet S\nlegend base\ncell 2 2\ngrid 1 1\nframe 1 p\nframe 1 p\nend\npicture p\nK\nend\n",
       "test.art:10: sheet 'S' defines frame 1 twice"},
      {legend + "image I\nlegend base\nfill K\nend\n", "image 'I' needs 'size' before its painting steps"},
      {legend + "image I\nlegend base\nsize 8 4\nrepeat p@0,0 3\nend\npicture p\nK\nend\n",
       "repeat spacing 3 must divide the image width 8"},
      {legend + "image I\nlegend base\nsize 8 4\nstamp p\nend\npicture p\nK\nend\n",
       "in an image a picture needs a place"},
      {legend + "image I\nlegend base\nsize 8 4\nend\nsheet I\nlegend base\ncell 1 1\ngrid 1 1\nframe 1 "
                "p\nend\npicture p\nK\nend\n",
       "'I' is already written by the definition at test.art:5"},
  };
  for (const auto& c : cases) {
    // Loading alone must fail here, nothing is painted.
    const std::string error = ErrorOf([&] { Load(c.source); });
    Expect(error.find(c.expected) != std::string::npos, "expected \"" + c.expected + "\", got \"" + error + "\"");
  }

  // Mistakes that only show when painting: still errors with a place, never a crash.
  const std::vector<Case> paintCases = {
      {legend + "picture p\nKZ\nend\nsheet S\nlegend base\ncell 2 1\ngrid 1 1\nframe 1 p\nend\n",
       "test.art:12: picture 'p' (drawn at test.art:5) uses 'Z', which legend 'base' does not define"},
      {legend + "picture p\nKKK\nend\nsheet S\nlegend base\ncell 2 2\ngrid 1 1\nframe 1 p\nend\n",
       "test.art:12: picture 'p' (3x1) placed at -1,0 does not fit in a 2x2 cell"},
      {legend + "picture p\nK\nend\nsheet S\nlegend base\ncell 1 1\ngrid 2 1\nframe 1 p\nend\n",
       "sheet 'S' has nothing in frame 2"},
      {legend + "picture p\nK\nend\nsheet S\nlegend base\ncell 1 1\ngrid 1 1\nframe 1 p\nframe 3 p\nend\n",
       "frame 3 is past the last cell"},
      {legend + "picture p\nK\nend\nsheet S\nlegend base\ncell 1 1\ngrid 1 1\nframe 1 p\nclip c fps 5 loop frames 1 "
                "2\nend\n",
       "clip 'c' uses frame 2 but sheet 'S' has only 1"},
      {legend + "picture p\nK\nK\nend\nimage I\nlegend base\nsize 4 4\nstamp p@0,3\nend\n",
       "does not fit in image 'I'"},
      {legend + "image I\nlegend base\nscale 64\nsize 4000 1\nfill K\nend\n",
       "test.art:5: image 'I' would be larger than 8192 pixels"},
      {legend +
           "picture p\nK\nend\nsheet S\nlegend base\ncell 4096 1\ngrid 3 1\nframe 1 p\nframe 2 p\nframe 3 p\nend\n",
       "sheet 'S' would be larger than 8192"},
  };
  // A 3 wide picture centred in a 2 wide cell is expected at -1, so half of -1 is rounded down and
  // not towards zero. The size limit applies after scaling: 4000 art pixels at scale 64 make
  // 256000, and three cells of 4096 make 12288, both above 8192.
  for (const auto& c : paintCases) {
    const std::string error = ErrorOf([&] {
      // The project needs a name of its own: Renderer keeps a reference to it, so it must live
      // until RenderAll is done.
      const ArtProject project = Load(c.source);
      Renderer(project).RenderAll();
    });
    Expect(error.find(c.expected) != std::string::npos, "expected \"" + c.expected + "\", got \"" + error + "\"");
  }

  // The value has the usual six digits with a bad last one. The message must name the palette
  // file, not an .art file.
  const std::string paletteError = ErrorOf([] { ArtLoader::LoadTexts({"palette.txt", "ink #12345g\n"}, {}); });
  Expect(paletteError.find("palette.txt:1: colour 'ink' has a non-hex digit") != std::string::npos,
         "palette error: " + paletteError);
}

void TestSheetPainting() {
  currentTest = "sheet painting";
  // Sheet one takes both frames from the layout and replaces frame 2 with three layers. Sheet two
  // draws the same layout with the extended legend, no scale and no clips, so the checks can
  // compare both ways.
  const std::string source = R"(
legend base
  . clear
  K ink
  a red        # a theme role
  h blue@50
end
legend other extends base
  a green      # the same drawing in another theme
end
picture box    # 2x2, fills a cell
  Ka
  aK
end
picture arrow
  Kaa
end
picture arrowBack mirror arrow
picture dot
  h
end
layout shared
  frame 1 box
  frame 2 arrow
end
sheet Out/one
  legend base
  scale 2
  cell 6 4
  grid 2 1
  pivot 0.5 0
  use shared
  frame 2 arrowBack dot@0,1 box@1,0   # overrides the layout's frame 2
  clip "two  words" fps 6 loop frames 1 2
  clip once fps 12 once frames 2
end
sheet Out/two
  legend other
  cell 3 2
  grid 2 1
  use shared
end
)";
  const ArtProject project = Load(source);
  const Renderer renderer(project);
  const Canvas one = renderer.PaintSheet(project.Sheets()[0]);
  // A 6x4 cell at scale 2 is 3x2 art pixels, and two columns by one row of them give 6x2.
  Expect(one.Width() == 6 && one.Height() == 2, "art canvas is cell/scale times grid");
  // Frame 1: the 2x2 box centred in a 3x2 cell -> x offset (3-2)/2 = 0.
  Expect(one.Get(0, 0) == Ink && one.Get(1, 0) == Red && one.Get(2, 0) == Clear, "box centred, clear around it");
  // Frame 2 (cell from x=3): mirrored arrow "aaK" on row 0 (centred vertically: (2-1)/2=0),
  // then the half-opaque dot at 0,1, then the box at 1,0 over the arrow's last two pixels.
  Expect(one.Get(3, 0) == Red, "mirror reverses the row");
  // The mirrored arrow has red at 4 and ink at 5. The box's top row, "Ka" placed from 4, turns
  // that into ink and red.
  Expect(one.Get(4, 0) == Ink && one.Get(5, 0) == Red, "later layer paints over earlier one");
  Expect(one.Get(3, 1) == (Rgba{0, 0, 255, 128}), "opacity percent gives alpha 128 for 50");
  Expect(one.Get(5, 1) == Ink, "placed layer lands at its offset in the cell");
  const Canvas two = renderer.PaintSheet(project.Sheets()[1]);
  // Both pixels belong to the box in frame 1: 'a' is redefined as green, while 'K' still comes
  // from the parent legend.
  Expect(two.Get(1, 0) == Green && two.Get(0, 0) == Ink, "extending legend overrides one role, keeps the rest");

  const Canvas scaled = one.Scaled(2);
  // At scale 2 an output pixel shows the art pixel at half its coordinates, rounded down: 2,1 and
  // 3,1 both show 1,0, which is red, 2,3 shows 1,1 and 5,3 shows 2,1.
  Expect(scaled.Width() == 12 && scaled.Get(3, 1) == Red && scaled.Get(2, 1) == Red && scaled.Get(2, 3) == Ink &&
             scaled.Get(5, 3) == Clear,
         "scale makes blocks");

  // The pivot must come out exactly as written, "0.5" and "0". The count is the number of cells, 2
  // x 1, and 100 is the default for a sheet without 'ppu'.
  Expect(Renderer::SheetJson(project.Sheets()[0]) ==
             "{\"cellWidth\":6,\"cellHeight\":4,\"pixelsPerUnit\":100,\"pivot\":[0.5,0],\"count\":2}\n",
         "sheet json: " + Renderer::SheetJson(project.Sheets()[0]));
  const std::string anim = Renderer::AnimJson(project.Sheets()[0]);
  // The source counts frames from 1 and the JSON from 0, so "1 2" becomes [0,1]. Both blanks in
  // the first name must survive quoting and output.
  Expect(anim ==
             "{\"sheet\":\"Out/one\",\"clips\":{\n"
             "  \"two  words\":{\"frames\":[0,1],\"fps\":6,\"loop\":true},\n"
             "  \"once\":{\"frames\":[1],\"fps\":12,\"loop\":false}\n"
             "}}\n",
         "anim json keeps names and order, frames from 0: " + anim);

  const auto files = renderer.RenderAll();
  std::vector<std::string> paths;
  for (const auto& file : files) {
    paths.push_back(file.path);
  }
  Expect((paths == std::vector<std::string>{"Out/one.anim.json", "Out/one.png", "Out/one.sheet.json", "Out/two.png",
                                            "Out/two.sheet.json"}),
         "outputs: anim only where clips exist");
  // Index 1 is Out/one.png in the sorted list checked above; a new output that sorts before it
  // would shift this index.
  Expect(PngReader::Decode(files[1].bytes) == scaled, "written PNG holds the scaled sheet");
}

void TestImagePainting() {
  currentTest = "image painting";
  // The steps are laid out so that their effects can be told apart: the rect touches row 0, the
  // repeat row 4 and the stamp row 8, which leaves the other rows to the gradient alone.
  const std::string source = R"(
legend base
  . clear
  K ink
  r red
  g green
  b blue
end
picture bar
  KKK
end
image Bg
  legend base
  size 8 9
  gradient 0 9 rgb
  rect 6 0 4 1 K     # runs off the right edge and comes back on the left
  stamp bar@7,8      # so does this
  repeat bar@0,4 4
end
)";
  const ArtProject project = Load(source);
  const Canvas image = Renderer(project).PaintImage(project.Images()[0]);
  // Column 3 is used because the rect does not reach it: starting at 6 with width 4 in an 8 wide
  // image, it covers 6, 7, 0 and 1.
  Expect(image.Get(3, 0) == Red, "gradient starts on its first colour");
  Expect(image.Get(3, 5) != Ink && image.Get(5, 8) == Blue && image.Get(2, 8) == Blue,
         "gradient ends on its last colour");
  // Counts green in a row where two colours meet. All or none would mean hard bands; the exact
  // pattern is left open, so the dithering may change without breaking this check.
  int greens = 0;
  for (int x = 0; x < 8; ++x) {
    greens += image.Get(x, 3) == Green ? 1 : 0;
  }
  Expect(greens > 0 && greens < 8, "rows between colours are dithered");
  // Pixel 2,0 must still be red, which shows that the wrapped rect stops after its four pixels.
  Expect(image.Get(6, 0) == Ink && image.Get(7, 0) == Ink && image.Get(0, 0) == Ink && image.Get(1, 0) == Ink &&
             image.Get(2, 0) == Red,
         "rect wraps around");
  // The 3 wide bar at x 7 covers 7, 0 and 1; pixel 2 keeps the gradient's blue.
  Expect(image.Get(7, 8) == Ink && image.Get(0, 8) == Ink && image.Get(1, 8) == Ink && image.Get(2, 8) == Blue,
         "stamp wraps around");
  // Spacing 4 in a width of 8 gives two bars, at 0 to 2 and at 4 to 6, with a gap at 3.
  Expect(image.Get(0, 4) == Ink && image.Get(2, 4) == Ink && image.Get(3, 4) != Ink && image.Get(4, 4) == Ink &&
             image.Get(6, 4) == Ink,
         "repeat stamps at each spacing");
}

void TestCommandLine() {
  currentTest = "command line";
  // The process id keeps runs at the same time apart, and the removal below clears what an earlier
  // process with the same id may have left behind.
  const auto root = std::filesystem::temp_directory_path() / ("pixelart_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const auto art = root / "art";
  const auto assets = root / "assets";
  // Only the source folder is created; the assets folder is left out, so the first build has to
  // cope without it.
  std::filesystem::create_directories(art);
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before the tool reads it.
  std::ofstream(art / "palette.txt") << PaletteText;
  std::ofstream(art / "a.art") << "legend base\nK ink\nr red\nend\npicture p\nKr\nend\n"
                                  "sheet Maps/m\nlegend base\nscale 2\ncell 4 2\ngrid 1 1\nframe 1 p\nend\n";

  // Each run gets new streams, so out and err hold the text of the latest run alone.
  const auto run = [](const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o;
    std::ostringstream e;
    const int code = PixelartApp(o, e).Run(args);
    out = o.str();
    err = e.str();
    return code;
  };
  std::string out;
  std::string err;
  // The runs from here on build on one another: nothing is there yet, then build writes, a second
  // build finds nothing to do, and check agrees. Changing their order breaks the expectations.
  Expect(run({"check", art.string(), assets.string()}, out, err) == 1 &&
             err.find("Maps/m.png: missing") != std::string::npos,
         "check reports missing files");
  // Two files, the PNG and its sheet JSON, as the sheet has no clips.
  Expect(run({"build", art.string(), assets.string()}, out, err) == 0 &&
             out.find("2 files, 2 rewritten") != std::string::npos,
         "build writes png and json");
  Expect(run({"build", art.string(), assets.string()}, out, err) == 0 &&
             out.find("2 files, 0 rewritten") != std::string::npos,
         "rebuild leaves equal files alone");
  Expect(run({"check", art.string(), assets.string()}, out, err) == 0, "check passes right after build: " + err);

  // Someone changes the drawing but forgets to regenerate.
  std::ofstream(art / "a.art") << "legend base\nK ink\nr red\nend\npicture p\nrr\nend\n"
                                  "sheet Maps/m\nlegend base\nscale 2\ncell 4 2\ngrid 1 1\nframe 1 p\nend\n";
  // The row changed from "Kr" to "rr", so the very first pixel differs. The assets still hold the
  // old build because no build ran after the edit.
  Expect(run({"check", art.string(), assets.string(), "--fresh", (root / "fresh").string()}, out, err) == 1 &&
             err.find("Maps/m.png: pixels differ, first at 0,0") != std::string::npos,
         "check names the first differing pixel: " + err);
  Expect(std::filesystem::exists(root / "fresh" / "Maps" / "m.png"), "--fresh keeps the new renders");

  Expect(run({"build", (root / "nowhere").string(), assets.string()}, out, err) == 1 &&
             err.find("does not exist") != std::string::npos,
         "missing source folder is a clear error");
  // Wrong usage gives 2, which tells it apart from the 1 of a run that failed.
  Expect(run({"paint"}, out, err) == 2 && err.find("usage:") != std::string::npos, "unknown command prints usage");
  std::filesystem::remove_all(root);
}

}  // namespace

int main() {
  for (const auto test : {TestPngEncoding, TestSourceErrors, TestSheetPainting, TestImagePainting, TestCommandLine}) {
    try {
      test();
    } catch (const std::exception& e) {
      // An exception ends only the test that threw it; it counts as one failure and the remaining
      // tests still run.
      Expect(false, std::string("unexpected exception: ") + e.what());
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
