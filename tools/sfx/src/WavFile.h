#pragma once
// The bytes of a 16-bit mono PCM WAV file, and the few facts the checks read back from one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sfx {

class WavFile final {
 public:
  static std::string Encode(const std::vector<int16_t>& samples, int sampleRate);
  /// Seconds of sound in bytes written by Encode; nullopt if they are not such a file.
  static std::optional<double> Duration(const std::string& bytes);
};

}  // namespace sfx
