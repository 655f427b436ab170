#include "engine/platform/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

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

// A sound decoded into the device's format, or why it could not be.
struct Decoded {
  Mix_Chunk* chunk = nullptr;
  std::string error;  // empty when decoded
};

Decoded Decode(const std::string& path) {
  Decoded d;
  if (!std::filesystem::is_regular_file(path)) {
    d.error = "no such file";
    return d;
  }
  d.chunk = Mix_LoadWAV(path.c_str());
  if (!d.chunk) d.error = Mix_GetError();  // SDL keeps its error text per thread
  return d;
}

// The files handed to DecodeAhead: a queue one worker thread runs through, and what it has done.
struct DecodeQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> waiting;
  std::string running;  // the path being decoded now, if any
  std::unordered_map<std::string, Decoded> done;
  std::thread worker;

  // A process that ends without closing its device (an exit from deep inside) still waits for
  // the worker rather than dying on a running thread.
  ~DecodeQueue() {
    if (worker.joinable()) worker.join();
  }

  void Work() {
    std::unique_lock lock(mutex);
    while (!waiting.empty()) {
      running = std::move(waiting.front());
      waiting.pop_front();
      lock.unlock();
      Decoded d = Decode(running);
      lock.lock();
      done.emplace(std::move(running), std::move(d));
      running.clear();
      changed.notify_all();
    }
  }

  bool Knows(const std::string& path) const {
    return running == path || done.count(path) || std::find(waiting.begin(), waiting.end(), path) != waiting.end();
  }

  // The decoded sound for a queued path (waiting for it), or nullopt if it was never queued.
  std::optional<Decoded> Take(const std::string& path) {
    std::unique_lock lock(mutex);
    if (!Knows(path)) return std::nullopt;
    changed.wait(lock, [&] { return done.count(path) != 0; });
    auto node = done.extract(path);
    return std::move(node.mapped());
  }
};

DecodeQueue& Queue() {
  static DecodeQueue queue;
  return queue;
}

}  // namespace

void AudioClip::DecodeAhead(const std::vector<std::string>& paths) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web page built without threads decodes each sound when it is first played.
  (void)paths;
#else
  if (!AudioDevice::IsOpen() || paths.empty()) return;
  DecodeQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  const bool idle = q.waiting.empty() && q.running.empty();
  for (const std::string& path : paths)
    if (!q.Knows(path)) q.waiting.push_back(path);
  if (!idle || q.waiting.empty()) return;
  if (q.worker.joinable()) q.worker.join();  // finished: it only ends once the queue is empty
  // SDL keeps an error text per thread it sees; a thread it did not start must free its own.
  q.worker = std::thread([&q] {
    q.Work();
    SDL_TLSCleanup();
  });
#endif
}

void AudioClip::DropDecodedAhead() {
  DecodeQueue& q = Queue();
  std::unique_lock lock(q.mutex);
  q.waiting.clear();
  lock.unlock();
  if (q.worker.joinable()) q.worker.join();
  lock.lock();
  for (auto& [path, decoded] : q.done)
    if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
  q.done.clear();
}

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
  std::optional<Decoded> ahead = Queue().Take(path);
  const Decoded d = ahead ? std::move(*ahead) : Decode(path);
  Mix_Chunk* chunk = d.chunk;
  if (!chunk) {
    Log::Error("cannot load sound '" + path + "': " + d.error);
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
