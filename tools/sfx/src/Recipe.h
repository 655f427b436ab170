#pragma once
// A sound recipe as read from a .sfx file: loose voices (one sweep or arpeggio each, placed
// in time) and note tracks (a step sequencer for the music), mixed into one mono clip.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 22050;

enum class Wave { Square, Triangle, Saw, Noise };

struct Envelope {
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;  ///< level held after the decay, 0 to 1
  double release = 0.02;
};

/// How a voice sounds, shared by loose voices and by every note of a track.
struct Timbre {
  Wave wave = Wave::Square;
  double duty = 0.5;  ///< square only: the high part of each period
  double volume = 0.5;
  Envelope envelope;
  double vibratoCents = 0;
  double vibratoRate = 0;
  double lowpass = 0;  ///< one-pole cut-off in Hz; 0 leaves the sound bright
};

struct Voice {
  Timbre timbre;
  double start = 0;  ///< seconds from the clip's start
  double duration = 0;
  double pitchFrom = 440;  ///< Hz; for noise, new random values per second
  double pitchTo = 440;
  bool exponentialSweep = true;
  std::vector<double> arpeggio;  ///< semitone offsets cycled while the voice sounds
  double arpeggioStep = 0;       ///< seconds per arpeggio note
  int line = 0;                  ///< where the voice was written, for messages
};

struct Note {
  int midi = -1;  ///< -1 is a rest
  int steps = 1;
};

struct Track {
  std::string name;
  Timbre timbre;
  double gate = 0.9;  ///< part of each note's length that sounds before its release
  double sweep = 0;   ///< semitones every note slides over its length (a drum's drop)
  std::vector<Note> notes;
  int line = 0;
};

struct Recipe {
  std::string name;
  double gain = 1;
  double tempo = 120;  ///< beats per minute; a track step is a quarter beat
  double length = 0;   ///< seconds; 0: as long as the longest voice or track
  bool loop = false;   ///< sound past the end wraps to the start, so the clip loops seamlessly
  uint32_t seed = 1;
  std::vector<Voice> voices;
  std::vector<Track> tracks;
};

}  // namespace sfx
