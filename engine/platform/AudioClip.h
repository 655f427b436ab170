#pragma once
// A sound loaded once: a WAV or Ogg Vorbis file decoded by SDL_mixer into a Mix_Chunk.
// Without an audio device there is no chunk, but the duration is still read from the file,
// so players report their state as if the sound were heard.
//
// Decoding is most of the cost of starting the game (the music alone is seconds of samples
// resampled to the device's rate), so the app may hand the files it will need to DecodeAhead as
// soon as the device is open: one background thread decodes them, in order, while the window and
// the title page are made, and LoadWav takes each decoded sound as it is asked for (waiting for
// it if it is not done yet). The clips are the same either way.
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioClip final {
 public:
  /// Loads a WAV or Ogg Vorbis file (the mixer's Mix_LoadWAV takes both). Null, with an error
  /// logged, when the file is missing or not a sound.
  static std::unique_ptr<AudioClip> LoadWav(const std::string& path);
  /// Starts decoding these files, in order, on a background thread (only with an open device;
  /// without one, durations are read from headers and there is nothing to gain). Paths already
  /// queued are not queued twice.
  static void DecodeAhead(const std::vector<std::string>& paths);
  /// Waits for the background decoding and frees what no LoadWav took. The device does this
  /// before it closes the mixer.
  static void DropDecodedAhead();
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The file name without folder and extension ("jump"); shows in traces.
  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  /// Seconds of sound.
  float Duration() const { return m_duration; }
  /// The decoded samples; null when there is no audio device.
  Mix_Chunk* Chunk() const { return m_chunk; }

 private:
  AudioClip(std::string name, float duration, Mix_Chunk* chunk);
  std::string m_name;
  float m_duration = 0;
  Mix_Chunk* m_chunk = nullptr;
};

}  // namespace eng
