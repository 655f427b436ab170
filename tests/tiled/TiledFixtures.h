#pragma once
// Builders for small map documents. Compressed layer data is made here with zlib and encoded
// with OpenSSL's base64, so no binary fixture is needed and the reader's own decoder is checked
// against an independent encoder.
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tiledtest {

inline std::string TileBytes(const std::vector<uint32_t>& gids) {
  std::string bytes;
  for (uint32_t g : gids)
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((g >> shift) & 0xff);
  return bytes;
}

inline std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// windowBits MAX_WBITS writes a zlib stream, 16 + MAX_WBITS a gzip stream.
inline std::string Deflate(const std::string& bytes, int windowBits) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}
inline std::string Zlib(const std::string& bytes) { return Deflate(bytes, MAX_WBITS); }
inline std::string Gzip(const std::string& bytes) { return Deflate(bytes, 16 + MAX_WBITS); }

// A map document of width x height tiles around the given layer objects (JSON text, comma separated).
inline std::string MapDoc(const std::string& layers, int width = 3, int height = 2) {
  return R"({"compressionlevel":-1,"height":)" + std::to_string(height) + R"(,"infinite":false,"layers":[)" + layers +
         R"(],"orientation":"orthogonal","tileheight":56,"tilesets":[{"firstgid":1,"image":"map1.png","name":"map1",)"
         R"("columns":10,"tilecount":10,"tileheight":56,"tilewidth":56}],"tilewidth":56,"type":"map","version":"1.8","width":)" +
         std::to_string(width) + "}";
}

// A tile layer with the given "data" value and extra members (e.g. R"("encoding":"base64",)").
inline std::string TileLayer(const std::string& name, const std::string& data, const std::string& extra = "") {
  return "{" + extra + R"("data":)" + data + R"(,"height":2,"id":1,"name":")" + name +
         R"(","opacity":1,"type":"tilelayer","visible":true,"width":3,"x":0,"y":0})";
}

inline std::string ObjectLayer(const std::string& name, const std::string& objects) {
  return R"({"draworder":"topdown","id":2,"name":")" + name + R"(","objects":[)" + objects +
         R"(],"opacity":1,"type":"objectgroup","visible":true,"x":0,"y":0})";
}

}  // namespace tiledtest
