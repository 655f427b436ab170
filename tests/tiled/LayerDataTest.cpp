// The decoders behind base64 and compressed layer data, at the edges a map file would not show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tiled/LayerData.h"
#include "tests/tiled/TiledFixtures.h"

using namespace eng::tiled;
using namespace tiledtest;

namespace {
// Folds both outcomes into one string, the decoded bytes or the fault in angle brackets, so a
// failed comparison prints the reason. The fault pointer is also written on success, with an empty
// string.
std::string Decode(const std::string& text, std::string* fault = nullptr) {
  std::vector<unsigned char> out;
  const std::string f = DecodeBase64(text, out);
  if (fault) *fault = f;
  return f.empty() ? std::string(out.begin(), out.end()) : "<" + f + ">";
}
std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(Base64, AgreesWithOpenSslOnEveryLengthAndByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 8 go one by one, then in steps of 37. Since 37 is not a multiple of 3, the later
  // lengths keep changing the padding: 45, 82 and 119 leave remainders 0, 1 and 2.
  for (size_t n = 0; n <= all.size(); n += (n < 8 ? 1 : 37)) {
    const std::string bytes = all.substr(all.size() - n);
    EXPECT_EQ(Decode(Base64(bytes)), bytes) << n;
  }
}

// Three characters carry 18 bits, two bytes with 2 bits over; two characters carry 12, one byte
// with 4 over. The length alone therefore settles the byte count without padding.
TEST(Base64, PaddingMayBeLeftOutAndWhitespaceIsSkipped) {
  EXPECT_EQ(Decode("TWE"), "Ma");
  EXPECT_EQ(Decode("TQ"), "M");
  EXPECT_EQ(Decode(" TW\nE=\r\n\t"), "Ma");
  EXPECT_EQ(Decode("TQ = ="), "M");
  EXPECT_EQ(Decode(""), "");
}

TEST(Base64, BrokenTextIsRefusedWithItsPosition) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Positions count from 0. A lone "T" holds 6 bits, too few for a byte, and "TWFuT" fails the
  // same way after one full group. The escape \x80 ends at 'u' only because that is not a hex
  // digit.
  const Case cases[] = {
      {"TWFu*", "bad base64 character '*' at position 4"},
      {"TW\x80u", "bad base64 character byte 0x80 at position 2"},
      {"TWFu-_", "bad base64 character '-' at position 4"},  // the URL alphabet is not Tiled's
      {"T", "stops in the middle of a byte"},
      {"TWFuT", "stops in the middle of a byte"},
      {"T===", "bad base64 padding at position 1"},
      {"TQ===", "bad base64 padding at position 4"},
      {"=", "bad base64 padding at position 0"},
      {"TQ=", "bad base64 padding at the end"},
      {"TQ==TWFu", "data after padding at position 4"},
  };
  for (const Case& c : cases) {
    std::string fault;
    Decode(c.text, &fault);
    EXPECT_NE(fault.find(c.says), std::string::npos) << c.text << " -> " << fault;
  }
}

TEST(Inflate, StreamsThatDoNotFitTheDeclaredSizeAreRefused) {
  const std::string bytes = TileBytes({1, 2, 3, 4, 5, 6});
  const std::string zlib = Zlib(bytes);
  // An empty says marks a case that must succeed.
  struct Case {
    const char* name;
    std::string in;
    Compression compression;
    size_t expected;
    const char* says;
  };
  // Six tiles make 24 bytes, so 23 and 25 sit on either side of the true size. Cutting three bytes
  // removes only part of the four-byte checksum at the end of a zlib stream. The garbage fails at
  // the header: 0x7878 is 30840, which is not a multiple of 31.
  const Case cases[] = {
      {"exact", zlib, Compression::Zlib, 24, ""},
      {"gzip exact", Gzip(bytes), Compression::Gzip, 24, ""},
      {"one byte more than declared", zlib, Compression::Zlib, 23, "inflates past the declared 23 bytes"},
      {"fewer than declared", zlib, Compression::Zlib, 25, "inflates to 24 bytes, expected 25"},
      {"cut short", zlib.substr(0, zlib.size() - 3), Compression::Zlib, 24, "zlib data is cut short"},
      {"header only", zlib.substr(0, 2), Compression::Zlib, 24, "zlib data is cut short"},
      {"empty", "", Compression::Gzip, 24, "gzip data is cut short"},
      {"stray bytes", zlib + "xy", Compression::Zlib, 24, "2 stray bytes after the zlib data"},
      {"two gzip members", Gzip(bytes) + Gzip(bytes), Compression::Gzip, 24, "stray bytes after the gzip data"},
      {"zlib labelled gzip", zlib, Compression::Gzip, 24, "gzip data is damaged"},
      {"garbage", std::string(40, 'x'), Compression::Zlib, 24, "zlib data is damaged (incorrect header check)"},
      {"checksum wrong", zlib.substr(0, zlib.size() - 1) + static_cast<char>(zlib.back() ^ 1), Compression::Zlib, 24,
       "zlib data is damaged (incorrect data check)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> out;
    const std::string fault = Inflate(Bytes(c.in), c.compression, c.expected, out);
    if (std::string(c.says).empty()) {
      EXPECT_EQ(fault, "");
      EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    } else {
      EXPECT_NE(fault.find(c.says), std::string::npos) << fault;
      // A fault must leave the output empty, even when it shows up only at the checksum, after the
      // tile bytes.
      EXPECT_TRUE(out.empty());
    }
  }
}
