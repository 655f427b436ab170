/*
 * Writes samples behind a fixed 44-byte header and reads the duration back from that same layout.
 * Encode and Duration share its byte offsets, so a change to the header in one must be matched in
 * the other. Numbers are stored low byte first, whatever the machine's own order.
 */
#include "WavFile.h"

namespace sfx {
namespace {

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
uint32_t Get32(const std::string& in, size_t at) {
  uint32_t v = 0;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the others.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

std::string WavFile::Encode(const std::vector<int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its first 8 bytes: 4410 samples are 8820 data bytes and give 8856
  // here.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

std::optional<double> WavFile::Duration(const std::string& bytes) {
  // The size test comes first so that the fixed offsets below lie inside the string.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
      bytes.compare(36, 4, "data") != 0)
    return std::nullopt;
  const uint32_t rate = Get32(bytes, 24);
  const uint32_t data = Get32(bytes, 40);
  // Refuses a zero rate, which would be a divisor, and a data size larger than the bytes that
  // follow the header.
  if (rate == 0 || data > bytes.size() - 44) return std::nullopt;
  return data / 2.0 / rate;
}

}  // namespace sfx
