/*
 * Encodes a canvas as a PNG in memory. Encode lays out the pixels as unfiltered rows, compresses
 * them as one block and then appends the chunks behind the signature. PutChunk frames each chunk
 * with its length and CRC, using PutU32 for the numbers.
 */
#include "PngWriter.h"

#include "ArtError.h"

#include <array>
#include <string_view>

#include <zlib.h>

namespace pixelart {

namespace {

// Writes the highest byte first, as PNG requires: 300 becomes 00 00 01 2C.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // Remembers where the type begins, so the CRC below can run over type and data in the output
  // buffer without a separate copy.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and data, not the length.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> PngWriter::Encode(const Canvas& canvas) {
  const auto width = static_cast<std::size_t>(canvas.Width());
  const auto height = static_cast<std::size_t>(canvas.Height());
  // PNG does not allow a width or height of zero, so this is refused before any data is built.
  if (width == 0 || height == 0) {
    throw ArtError("cannot encode an empty picture as PNG");
  }

  std::vector<std::uint8_t> raw;
  raw.reserve(height * (1 + width * 4));
  for (int y = 0; y < canvas.Height(); ++y) {
    raw.push_back(0);  // filter type None
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba p = canvas.Get(x, y);
      // Fully clear pixels are stored as 0,0,0,0 whatever colour they came from, so two
      // pictures that look the same are the same file.
      if (p.IsClear()) {
        raw.insert(raw.end(), {0, 0, 0, 0});
      } else {
        raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
      }
    }
  }

  // compressBound gives the largest size the result can have. compress2 then replaces packedSize
  // with the number of bytes it really used.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw ArtError("zlib failed to compress the image data");
  }
  // Cuts off the unused tail, which would otherwise be counted in the IDAT length and written to
  // the file.
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filtering, no interlace

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The order matters: IHDR must be the first chunk and IEND the last.
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace pixelart
