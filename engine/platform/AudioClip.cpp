#include "engine/platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/AudioDevice.h"

namespace eng {
namespace {

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

uint64_t ReadLE(const std::string& data, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
  return v;
}

// Length of an Ogg Vorbis stream from its headers alone: the sample rate is in the first
// packet, the total sample count is the granule position of the stream's last page.
std::optional<double> OggVorbisSeconds(const std::string& data) {
  constexpr size_t kPageHeader = 27;
  if (data.size() < kPageHeader || data.compare(0, 4, "OggS") != 0) return std::nullopt;
  const size_t segments = static_cast<unsigned char>(data[26]);
  const size_t packet = kPageHeader + segments;
  if (data.size() < packet + 16 || data[packet] != 1 || data.compare(packet + 1, 6, "vorbis") != 0) return std::nullopt;
  const uint64_t rate = ReadLE(data, packet + 12, 4);
  const uint64_t serial = ReadLE(data, 14, 4);
  if (rate == 0) return std::nullopt;
  for (size_t at = data.rfind("OggS"); at != std::string::npos;
       at = at ? data.rfind("OggS", at - 1) : std::string::npos) {
    if (at + kPageHeader > data.size() || data[at + 4] != 0 || ReadLE(data, at + 14, 4) != serial) continue;
    const uint64_t granule = ReadLE(data, at + 6, 8);
    if (granule == ~0ull) continue;  // a page where no packet ends
    return static_cast<double>(granule) / static_cast<double>(rate);
  }
  return std::nullopt;
}

// Duration without a device: SDL parses WAV on its own; Ogg Vorbis by its page headers.
std::optional<double> SecondsWithoutDevice(const std::string& path, std::string& why) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
    SDL_FreeWAV(buffer);
    const double frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) {
      why = "the WAV header has no sample format";
      return std::nullopt;
    }
    return length / frameBytes / spec.freq;
  }
  why = SDL_GetError();
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (auto seconds = OggVorbisSeconds(data)) return seconds;
  why = "not a WAV or Ogg Vorbis file";
  return std::nullopt;
}

}  // namespace

AudioClip::AudioClip(std::string name, float duration, Mix_Chunk* chunk)
    : m_name(std::move(name)), m_duration(duration), m_chunk(chunk) {}

AudioClip::~AudioClip() {
  if (m_chunk) Mix_FreeChunk(m_chunk);
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) {
    Log::Error("cannot load sound '" + path + "': no such file");
    return nullptr;
  }
  if (!AudioDevice::IsOpen()) {
    std::string why;
    const auto seconds = SecondsWithoutDevice(path, why);
    if (!seconds) {
      Log::Error("cannot load sound '" + path + "': " + why);
      return nullptr;
    }
    return std::unique_ptr<AudioClip>(new AudioClip(StemOf(path), static_cast<float>(*seconds), nullptr));
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    Log::Error("cannot load sound '" + path + "': " + Mix_GetError());
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
  const double seconds = frameBytes > 0 && frequency > 0 ? chunk->alen / frameBytes / frequency : 0;
  return std::unique_ptr<AudioClip>(new AudioClip(StemOf(path), static_cast<float>(seconds), chunk));
}

}  // namespace eng
