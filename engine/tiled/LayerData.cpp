/*
 * Turns the base64 text of a tile layer into tile ids in three stages: text to bytes, an optional
 * zlib or gzip inflate, then four bytes per tile. Each stage returns a fault message, empty on
 * success, and DecodeLayerData stops at the first one. The tile count fixes the byte count
 * beforehand, so data that is too short or too long is refused rather than cut or padded. The
 * tiles are filled only after every check has passed, so a failure leaves them empty.
 */
#include "engine/tiled/LayerData.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace eng::tiled {
namespace {

constexpr std::array<int8_t, 256> MakeBase64Table() {
  std::array<int8_t, 256> table{};
  // Characters outside the alphabet keep -1, which the decoder reads as invalid.
  for (auto& v : table) v = -1;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kBase64 = MakeBase64Table();

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string Printable(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
  static constexpr char hex[] = "0123456789abcdef";
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

std::string DecodeBase64(std::string_view text, std::vector<unsigned char>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t group = 0;
  int filled = 0;   // sextets in `group`
  int padding = 0;  // '=' seen; only more '=' and whitespace may follow
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSpace(c)) continue;
    if (c == '=') {
      // Padding closes a group of 2 or 3 sextets, with at most 2 '='.
      if (filled + padding < 2 || filled + padding >= 4) return "bad base64 padding at position " + std::to_string(i);
      ++padding;
      continue;
    }
    const int8_t v = kBase64[static_cast<unsigned char>(c)];
    if (v < 0) return "bad base64 character " + Printable(c) + " at position " + std::to_string(i);
    if (padding > 0) return "bad base64: data after padding at position " + std::to_string(i);
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++filled == 4) {
      out.push_back(static_cast<unsigned char>(group >> 16));
      out.push_back(static_cast<unsigned char>(group >> 8));
      out.push_back(static_cast<unsigned char>(group));
      group = 0;
      filled = 0;
    }
  }
  // Padding may be left out altogether, but not left half done: "QQ" and "QQ==" both decode, "QQ="
  // does not.
  if (padding > 0 && filled + padding != 4) return "bad base64 padding at the end";
  switch (filled) {
    case 0: break;
    // One sextet holds 6 bits, too few for a byte.
    case 1: return "bad base64: the text stops in the middle of a byte";
    // Two sextets are 12 bits: the top 8 form the byte and the low 4 are dropped without a check.
    // Three sextets, 18 bits, give two bytes and drop 2.
    case 2: out.push_back(static_cast<unsigned char>(group >> 4)); break;
    case 3:
      out.push_back(static_cast<unsigned char>(group >> 10));
      out.push_back(static_cast<unsigned char>(group >> 2));
      break;
  }
  return {};
}

std::string Inflate(const std::vector<unsigned char>& in, Compression compression, size_t expectedBytes,
                    std::vector<unsigned char>& out) {
  const char* kind = compression == Compression::Gzip ? "gzip" : "zlib";
  // zlib counts its input and output in uInt, so a larger size would be truncated by the casts
  // below.
  if (in.size() > std::numeric_limits<uInt>::max() || expectedBytes > std::numeric_limits<uInt>::max())
    return std::string(kind) + " data is too large";
  out.assign(expectedBytes, 0);
  z_stream zs{};
  // Each compression is read as what it says it is, so a gzip stream labelled zlib is an error.
  const int windowBits = compression == Compression::Gzip ? 16 + MAX_WBITS : MAX_WBITS;
  if (inflateInit2(&zs, windowBits) != Z_OK) return std::string(kind) + ": cannot start inflating";
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(expectedBytes);
  unsigned char probe = 0;  // once `out` is full, any byte landing here means the stream is too long
  bool probing = false;
  std::string fault;
  for (;;) {
    // A full buffer does not prove the stream has ended, since zlib may still have to read its end
    // marker and checksum. It gets one spare byte of room: a stream of the right length finishes
    // without using it.
    if (!probing && zs.avail_out == 0) {
      probing = true;
      zs.next_out = &probe;
      zs.avail_out = 1;
    }
    const int rc = inflate(&zs, Z_NO_FLUSH);
    // Tested before rc, because a stream one byte too long can fill the probe and report its end
    // in the same call.
    if (probing && zs.avail_out == 0) {
      fault = std::string(kind) + " data inflates past the declared " + std::to_string(expectedBytes) + " bytes";
      break;
    }
    if (rc == Z_STREAM_END) {
      // While probing, avail_out describes the probe byte and not the buffer, so the count is
      // taken from the full buffer instead.
      const size_t produced = probing ? expectedBytes : expectedBytes - zs.avail_out;
      if (produced != expectedBytes)
        fault = std::string(kind) + " data inflates to " + std::to_string(produced) + " bytes, expected " +
                std::to_string(expectedBytes);
      else if (zs.avail_in != 0)
        fault = std::to_string(zs.avail_in) + " stray bytes after the " + kind + " data";
      break;
    }
    if (rc == Z_OK) continue;
    // All the input was supplied up front and there is room for output, so a lack of progress
    // means the stream wants bytes that do not exist.
    if (rc == Z_BUF_ERROR) {
      fault = std::string(kind) + " data is cut short";
    } else {
      fault = std::string(kind) + " data is damaged";
      if (zs.msg != nullptr) fault += std::string(" (") + zs.msg + ")";
    }
    break;
  }
  // Every way out of the loop breaks to here, so zlib's state is released on faults too.
  inflateEnd(&zs);
  if (!fault.empty()) out.clear();
  return fault;
}

std::string DecodeLayerData(std::string_view base64, Compression compression, size_t tileCount,
                            std::vector<int32_t>& tiles) {
  tiles.clear();
  std::vector<unsigned char> raw;
  std::string fault = DecodeBase64(base64, raw);
  if (!fault.empty()) return fault;
  const size_t expectedBytes = tileCount * 4;
  if (compression != Compression::None) {
    std::vector<unsigned char> inflated;
    fault = Inflate(raw, compression, expectedBytes, inflated);
    if (!fault.empty()) return fault;
    // From here both paths hold exactly expectedBytes in raw, which the unchecked reads below
    // depend on.
    raw.swap(inflated);
  } else if (raw.size() != expectedBytes) {
    return "data holds " + std::to_string(raw.size()) + " bytes, expected " + std::to_string(expectedBytes) +
           " (4 for each of " + std::to_string(tileCount) + " tiles)";
  }
  tiles.resize(tileCount);
  for (size_t i = 0; i < tileCount; ++i) {
    const unsigned char* p = raw.data() + i * 4;
    // Assembled lowest byte first, whatever the machine's own order: bytes 1, 2, 0, 0 give 1 + 2 *
    // 256 = 513.
    const uint32_t gid = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // The flip flags share the number with the id; they are cleared here, so a flipped tile comes
    // out the same as an unflipped one.
    tiles[i] = static_cast<int32_t>(gid & ~kFlipBits);
  }
  return {};
}

}  // namespace eng::tiled
