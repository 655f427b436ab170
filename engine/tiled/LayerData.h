#pragma once
// Tile data that Tiled stores as text: base64, optionally zlib or gzip compressed, holding one
// little-endian 32-bit tile number per cell.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::tiled {

enum class Compression { None, Zlib, Gzip };

/// Decodes standard base64 (padding optional, ASCII whitespace ignored) into `out`.
/// Returns "" or what is wrong, e.g. "bad base64 character '%' at position 12".
std::string DecodeBase64(std::string_view text, std::vector<unsigned char>& out);

/// Inflates a zlib or gzip stream into exactly `expectedBytes` bytes. Output never grows past
/// that: a stream that would inflate further is refused after one extra byte.
/// Returns "" or what is wrong.
std::string Inflate(const std::vector<unsigned char>& in, Compression compression, size_t expectedBytes,
                    std::vector<unsigned char>& out);

/// The whole chain for one layer: `tileCount` tile numbers, flip bits cleared, into `tiles`.
/// Returns "" or what is wrong.
std::string DecodeLayerData(std::string_view base64, Compression compression, size_t tileCount,
                            std::vector<int32_t>& tiles);

/// Tiled keeps the flip and rotation flags in the top four bits of a tile number.
inline constexpr uint32_t kFlipBits = 0xF0000000u;

}  // namespace eng::tiled
