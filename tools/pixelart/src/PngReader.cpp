/*
 * Turns the bytes of a PNG into a Canvas in three stages. It walks the chunks, checking each
 * length and CRC while collecting the header fields and the compressed data, then inflates that
 * data in one go, and finally undoes the row filters from top to bottom. Each row needs the
 * finished row above it, so the rows cannot be handled in another order. Anything unexpected ends
 * in an ArtError.
 */
#include "PngReader.h"

#include "ArtError.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <zlib.h>

namespace pixelart {

namespace {

// PNG stores integers with the highest byte first, so 00 00 01 2C reads as 300. The caller must
// make sure that four bytes are there.
std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c =
// 12 the estimate is 18, the distances are 8, 2 and 6, and the result is 20.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) {
    return a;
  }
  return pb <= pc ? b : c;
}

}  // namespace

Canvas PngReader::Decode(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) {
    throw ArtError("not a PNG file (bad signature)");
  }
  std::size_t at = 8;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool sawHeader = false;
  bool sawEnd = false;
  std::vector<std::uint8_t> packed;
  while (!sawEnd) {
    // A chunk takes at least 12 bytes: length, type and CRC at 4 bytes each. This test also keeps
    // the subtraction below from dropping under zero.
    if (at + 12 > bytes.size()) {
      throw ArtError("PNG is truncated (no IEND chunk)");
    }
    const std::uint32_t length = GetU32(bytes, at);
    if (length > bytes.size() - at - 12) {
      throw ArtError("PNG chunk runs past the end of the file");
    }
    const std::string type(bytes.begin() + static_cast<long>(at + 4), bytes.begin() + static_cast<long>(at + 8));
    const std::size_t dataAt = at + 8;
    uLong crc = crc32(0L, Z_NULL, 0);
    // The extra 4 bytes are the chunk type, which the CRC covers along with the data.
    crc = crc32(crc, bytes.data() + at + 4, static_cast<uInt>(length + 4));
    if (static_cast<std::uint32_t>(crc) != GetU32(bytes, dataAt + length)) {
      throw ArtError("PNG chunk " + type + " has a wrong CRC");
    }
    if (type == "IHDR") {
      if (length != 13) {
        throw ArtError("PNG IHDR has the wrong size");
      }
      width = GetU32(bytes, dataAt);
      height = GetU32(bytes, dataAt + 4);
      if (bytes[dataAt + 8] != 8 || bytes[dataAt + 9] != 6 || bytes[dataAt + 12] != 0) {
        throw ArtError("PNG is not 8-bit non-interlaced RGBA");
      }
      sawHeader = true;
    } else if (type == "IDAT") {
      // Several IDAT chunks form one zlib stream, so their contents are joined before inflating.
      packed.insert(packed.end(), bytes.begin() + static_cast<long>(dataAt),
                    bytes.begin() + static_cast<long>(dataAt + length));
    } else if (type == "IEND") {
      sawEnd = true;
    }
    // Steps over the data and the CRC. Chunk types not handled above are skipped this way once
    // their CRC has matched.
    at = dataAt + length + 4;
  }
  if (!sawHeader || width == 0 || height == 0 || width > 16384 || height > 16384) {
    throw ArtError("PNG has no usable IHDR");
  }

  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // Each row has a filter byte in front of its pixels: a 3x2 image has a stride of 12 and needs 2
  // * 13 = 26 bytes.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(height) * (stride + 1));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size()) {
    throw ArtError("PNG image data does not inflate to the size its header promises");
  }

  Canvas canvas(static_cast<int>(width), static_cast<int>(height));
  // The row above the first one counts as all zeros.
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> row(stride);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const std::uint8_t filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // Four bytes back is the same channel of the pixel to the left. The first pixel has no left
      // neighbour and uses 0.
      const int left = i >= 4 ? row[i - 4] : 0;
      const int up = previous[i];
      const int upLeft = i >= 4 ? previous[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: throw ArtError("PNG row " + std::to_string(y) + " has unknown filter " + std::to_string(filter));
      }
      // The cast keeps the sum modulo 256, as PNG filters require: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row.data() + static_cast<std::size_t>(x) * 4;
      canvas.Set(static_cast<int>(x), static_cast<int>(y), Rgba{p[0], p[1], p[2], p[3]});
    }
    // The finished row becomes the one above. The old contents left in row do no harm, since each
    // byte is written before a later one reads it.
    previous.swap(row);
  }
  return canvas;
}

}  // namespace pixelart
