/*
 * Turns a recipe into 16-bit samples in one pass from layout to mix to conversion. Render first
 * has TrackVoices turn the notes of each track into voices, appended after the recipe's own, then
 * fixes the clip length. Mix next adds the voices one by one into a shared buffer of doubles, and
 * only the finished sum is scaled, clamped and rounded. Times stay in seconds until ToSamples
 * rounds them. Nothing is kept between calls, so the recipe alone decides the output.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "RecipeError.h"

namespace sfx {
namespace {

long ToSamples(double seconds) { return std::lround(seconds * kSampleRate); }

// Twelve semitones double the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

/// xorshift32: small, fast and the same on every platform.
class Noise final {
 public:
  // A state of zero would stay zero through every shift and xor, so a zero seed is replaced by a
  // fixed non-zero one.
  explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Scales the 32-bit state to -1 to 1; the largest state, 4294967295, gives exactly 1.
    return static_cast<double>(m_state) / 2147483647.5 - 1.0;
  }

 private:
  uint32_t m_state;
};

// An attack or decay of zero is skipped by its comparison, so neither is ever a divisor of zero.
// The release multiplies whatever level the other stages give and is measured back from the end.
// With a duration of 0.2 and a release of 0.4 the fade has already begun at t = 0, where it halves
// the level.
double EnvelopeAt(const Envelope& e, double t, double duration) {
  double level;
  if (t < e.attack)
    level = t / e.attack;
  else if (t < e.attack + e.decay)
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  else
    level = e.sustain;
  const double releaseStart = duration - e.release;
  if (e.release > 0 && t > releaseStart) level *= std::max(0.0, (duration - t) / e.release);
  return level;
}

/// A triangle from -1 to 1 with period 1; used for the vibrato so that no sine is needed.
double Tri(double phase) {
  phase -= std::floor(phase);
  return 4.0 * std::abs(phase - 0.5) - 1.0;
}

/// Adds one voice into the mix; a loop wraps what runs past the end back to the start.
void Mix(const Voice& v, uint32_t seed, std::vector<double>& mix, bool loop) {
  const Timbre& tb = v.timbre;
  const long start = ToSamples(v.start);
  const long count = ToSamples(v.duration);
  std::vector<double> arpRatio;
  for (double semis : v.arpeggio) arpRatio.push_back(std::pow(2.0, semis / 12.0));
  // Coefficient of a one-pole lowpass. With no lowpass set it is 1, which makes the filter below
  // pass each sample through unchanged.
  const double lowpassCoeff = tb.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * tb.lowpass / kSampleRate) : 1.0;
  Noise noise(seed);
  double noiseValue = noise.Next();
  double phase = 0;
  double filtered = 0;
  const long size = static_cast<long>(mix.size());
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double progress = v.duration > 0 ? t / v.duration : 0;
    // The exponential sweep moves by equal ratios and so needs pitches above zero: from 400 to 100
    // Hz it is at 200 halfway, where the linear one is at 250.
    double hz = v.exponentialSweep ? v.pitchFrom * std::pow(v.pitchTo / v.pitchFrom, progress)
                                   : v.pitchFrom + (v.pitchTo - v.pitchFrom) * progress;
    // The steps repeat in order: with 0 4 7 every 0.02, t = 0.05 falls in step 2 and plays 7
    // semitones up. The step length must be above zero.
    if (!arpRatio.empty()) hz *= arpRatio[static_cast<size_t>(t / v.arpeggioStep) % arpRatio.size()];
    if (tb.vibratoCents > 0) hz *= std::pow(2.0, tb.vibratoCents * Tri(t * tb.vibratoRate) / 1200.0);

    double sample = 0;
    switch (tb.wave) {
      case Wave::Square: sample = phase < tb.duty ? 1.0 : -1.0; break;
      case Wave::Triangle: sample = 4.0 * std::abs(phase - 0.5) - 1.0; break;
      case Wave::Saw: sample = 2.0 * phase - 1.0; break;
      // Noise holds one random value for a whole period, so the pitch sets how often the value
      // changes.
      case Wave::Noise: sample = noiseValue; break;
    }
    phase += hz / kSampleRate;
    if (phase >= 1.0) {
      // Taking off the whole part, not just 1, keeps the phase below 1 even if one sample advances
      // it by more than a period.
      phase -= std::floor(phase);
      if (tb.wave == Wave::Noise) noiseValue = noise.Next();
    }
    filtered += lowpassCoeff * (sample - filtered);
    long at = start + i;
    // A voice longer than the loop wraps as often as needed and adds onto itself. Render has
    // already refused a size of zero, which this modulo relies on.
    if (loop) at %= size;
    if (at >= size) break;
    mix[static_cast<size_t>(at)] += filtered * tb.volume * EnvelopeAt(tb.envelope, t, v.duration);
  }
}

/// The notes of a track as voices; returns the track's length in steps.
long TrackVoices(const Track& track, double stepSeconds, std::vector<Voice>& out) {
  long step = 0;
  for (const Note& n : track.notes) {
    // A negative midi value is a rest: it makes no voice, but its steps still count below.
    if (n.midi >= 0) {
      Voice v;
      v.timbre = track.timbre;
      // The start is worked out from the step count, not summed note by note, so rounding to whole
      // samples does not build up along the track.
      v.start = static_cast<double>(ToSamples(static_cast<double>(step) * stepSeconds)) / kSampleRate;
      // The release follows the gated part, so a legato line does not thin out between notes.
      v.duration = n.steps * stepSeconds * track.gate + track.timbre.envelope.release;
      v.pitchFrom = MidiToHz(n.midi);
      v.pitchTo = MidiToHz(n.midi + track.sweep);
      v.line = track.line;
      out.push_back(v);
    }
    step += n.steps;
  }
  return step;
}

}  // namespace

std::vector<int16_t> Synth::Render(const Recipe& recipe, int* clipped) {
  const std::string where = recipe.name + ".sfx: ";
  // A beat is four steps: at tempo 120 it lasts 0.5 s and a step 0.125 s.
  const double stepSeconds = 60.0 / recipe.tempo / 4.0;
  std::vector<Voice> voices = recipe.voices;
  long longestTrack = -1;
  std::string longestName;
  for (const Track& t : recipe.tracks) {
    const long steps = TrackVoices(t, stepSeconds, voices);
    if (recipe.loop && longestTrack >= 0 && steps != longestTrack)
      throw RecipeError(where + "the loop's tracks differ in length: '" + longestName + "' has " +
                        std::to_string(longestTrack) + " steps, '" + t.name + "' has " + std::to_string(steps));
    if (steps > longestTrack) {
      longestTrack = steps;
      longestName = t.name;
    }
  }

  double end = 0;
  for (const Voice& v : voices) end = std::max(end, v.start + v.duration);
  double length = recipe.length;
  // A length of zero or less means none was given. A loop with tracks then takes their step count,
  // so release tails wrap instead of lengthening it; anything else runs until its last voice ends.
  if (length <= 0) length = longestTrack > 0 && recipe.loop ? static_cast<double>(longestTrack) * stepSeconds : end;
  if (!recipe.loop) {
    // Only the recipe's own voices are held to the length; track notes that run past it are cut
    // off in Mix. Comparing whole samples keeps tiny floating-point differences from raising the
    // error.
    for (const Voice& v : recipe.voices)
      if (ToSamples(v.start + v.duration) > ToSamples(length))
        throw RecipeError(where + "the voice of line " + std::to_string(v.line) + " ends at " +
                          std::to_string(v.start + v.duration) + " s, past the length " + std::to_string(length) +
                          " s");
  }
  const long size = ToSamples(length);
  if (size <= 0) throw RecipeError(where + "the clip has no length");

  std::vector<double> mix(static_cast<size_t>(size), 0.0);
  // The index is part of the seed, so noise voices in one recipe differ from each other.
  // Reordering the voices therefore changes how their noise sounds.
  for (size_t i = 0; i < voices.size(); ++i)
    Mix(voices[i], recipe.seed * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1u, mix, recipe.loop);

  std::vector<int16_t> out(mix.size());
  int over = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    double s = mix[i] * recipe.gain * 32767.0;
    // Counted before the clamp, since afterwards an overshoot could not be told from a sample that
    // just reaches full scale.
    if (s > 32767.0 || s < -32768.0) ++over;
    s = std::clamp(s, -32768.0, 32767.0);
    out[i] = static_cast<int16_t>(std::lround(s));
  }
  if (clipped) *clipped = over;
  return out;
}

}  // namespace sfx
