/*
 * Turns recipe text into a Recipe in one pass, line by line, and stops at the first fault by
 * throwing RecipeError. Parse strips comments, splits each line into words and wraps them in a
 * LineReader, which checks counts and ranges and puts the file and line into its messages. A
 * 'voice' or 'track' line opens a section, and the lines after it fill the newest entry of that
 * kind. Checks that need a whole section wait until it closes, so settings within a section may
 * come in any order.
 */
#include "RecipeParser.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "RecipeError.h"

namespace sfx {
namespace {

// Upper limit for each time a recipe can set: start, duration, clip length, envelope times and
// arpeggio step.
constexpr double kMaxSeconds = 60;
// Half the sample rate, 11025 Hz: the limit for tone pitches and for the low-pass cut-off.
constexpr double kNyquist = kSampleRate / 2.0;

// The block that the current line belongs to. Parse starts in Global and has no way back to it, so
// global settings must come before the first voice or track.
enum class Section { Global, Voice, Track };

// One line split into words: word 0 is the key, and the values count from 1. The word list must
// not be empty, because Key reads word 0 unchecked; Parse skips blank lines for that reason. The
// name is held by reference, so it must outlive the reader.
class LineReader final {
 public:
  LineReader(const std::string& name, int line, std::vector<std::string> words)
      : m_name(name), m_line(line), m_words(std::move(words)) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw RecipeError(m_name + ".sfx:" + std::to_string(m_line) + ": " + what);
  }
  const std::string& Key() const { return m_words[0]; }
  size_t Count() const { return m_words.size() - 1; }
  // Asking past the last value is reported as a recipe fault, so callers may read an optional or
  // missing word without checking Count first.
  const std::string& Word(size_t i) const {
    if (i > Count()) Fail("'" + Key() + "' needs more values");
    return m_words[i];
  }
  void ExpectCount(size_t n) const {
    if (Count() != n)
      Fail("'" + Key() + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s") + ", got " +
           std::to_string(Count()));
  }
  double Number(size_t i, double lo, double hi) const {
    const std::string& w = Word(i);
    double v = 0;
    // The whole word must be consumed, so '0.5s' is refused although it begins with a number.
    // from_chars also accepts 'inf' and 'nan', which is why the finite check follows; a NaN would
    // slip through both range comparisons below.
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
      Fail("'" + Key() + "': '" + w + "' is not a number");
    if (v < lo || v > hi) {
      std::ostringstream s;
      s << "'" << Key() << "': " << w << " is outside " << lo << " to " << hi;
      Fail(s.str());
    }
    return v;
  }
  int Line() const { return m_line; }

 private:
  const std::string& m_name;
  int m_line;
  std::vector<std::string> m_words;
};

Wave ParseWave(const LineReader& r) {
  r.ExpectCount(1);
  const std::string& w = r.Word(1);
  if (w == "square") return Wave::Square;
  if (w == "triangle") return Wave::Triangle;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  // Fail does not return, so no value is needed after it.
  r.Fail("unknown wave '" + w + "' (square, triangle, saw or noise)");
}

/// Settings a voice and a track share; false if the key is not one of them.
bool ParseTimbre(const LineReader& r, Timbre& t) {
  const std::string& k = r.Key();
  if (k == "wave") {
    t.wave = ParseWave(r);
  } else if (k == "duty") {
    r.ExpectCount(1);
    t.duty = r.Number(1, 0.01, 0.99);
  } else if (k == "vol") {
    r.ExpectCount(1);
    t.volume = r.Number(1, 0, 1);
  } else if (k == "env") {
    r.ExpectCount(4);
    // Braced initialisers are evaluated left to right, so of several bad values the first is the
    // one reported. The order is attack, decay, sustain, release, as in Envelope.
    t.envelope = {r.Number(1, 0, kMaxSeconds), r.Number(2, 0, kMaxSeconds), r.Number(3, 0, 1),
                  r.Number(4, 0, kMaxSeconds)};
  } else if (k == "vibrato") {
    r.ExpectCount(2);
    t.vibratoCents = r.Number(1, 0, 2400);
    t.vibratoRate = r.Number(2, 0, 100);
  } else if (k == "lowpass") {
    r.ExpectCount(1);
    // The range starts at 20, so the 0 that means no filter comes only from leaving the line out.
    t.lowpass = r.Number(1, 20, kNyquist);
  } else {
    return false;
  }
  return true;
}

/// "C4", "F#5", "Bb3" to a MIDI number (C4 = 60).
int ParseNoteName(const LineReader& r, const std::string& token, const std::string& name) {
  // Semitones above C within an octave, indexed by letter from A; A and B are the highest because
  // octaves start at C.
  static constexpr int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') r.Fail("'" + token + "' is not a note (like C4, F#5, Bb3 or r)");
  int semis = kBase[name[0] - 'A'];
  size_t i = 1;
  // The index moves past the accidental only if there is one, so the octave is read from the right
  // place either way.
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semis += name[i++] == '#' ? 1 : -1;
  int octave = 0;
  const auto [end, ec] = std::from_chars(name.data() + i, name.data() + name.size(), octave);
  if (i == name.size() || ec != std::errc() || end != name.data() + name.size() || octave < 0 || octave > 8)
    r.Fail("'" + token + "' needs an octave from 0 to 8 (like C4)");
  // A4 gives 5 * 12 + 9 = 69 and Bb3 gives 4 * 12 + 11 - 1 = 58. The octave goes with the letter,
  // so Cb4 is 59, just below C4.
  return (octave + 1) * 12 + semis;
}

// Appends to the track, so several 'notes' lines play one after another. A final '*N' repeats this
// line only: 'C4:2 r *2' adds four notes, C4 for two steps, a rest, and the same again.
void ParseNotes(const LineReader& r, Track& track) {
  if (r.Count() == 0) r.Fail("'notes' needs at least one note");
  size_t last = r.Count();
  int repeat = 1;
  if (r.Word(last)[0] == '*') {
    const std::string& w = r.Word(last);
    const auto [end, ec] = std::from_chars(w.data() + 1, w.data() + w.size(), repeat);
    if (ec != std::errc() || end != w.data() + w.size() || repeat < 1 || repeat > 256)
      r.Fail("'" + w + "': a repeat is *1 to *256");
    if (--last == 0) r.Fail("'notes' has a repeat but no notes");
  }
  std::vector<Note> line;
  for (size_t i = 1; i <= last; ++i) {
    const std::string& token = r.Word(i);
    const size_t colon = token.find(':');
    // With no colon, find returns npos and substr takes the whole token; the note then keeps its
    // default length of one step.
    const std::string name = token.substr(0, colon);
    Note note;
    if (colon != std::string::npos) {
      const char* b = token.data() + colon + 1;
      const char* e = token.data() + token.size();
      const auto [end, ec] = std::from_chars(b, e, note.steps);
      if (ec != std::errc() || end != e || note.steps < 1 || note.steps > 256)
        r.Fail("'" + token + "': the length after ':' is 1 to 256 steps");
    }
    note.midi = name == "r" ? -1 : ParseNoteName(r, token, name);
    line.push_back(note);
  }
  for (int k = 0; k < repeat; ++k) track.notes.insert(track.notes.end(), line.begin(), line.end());
}

// A lone value sets both ends, giving a steady pitch. The limit here is the sample rate, since
// noise may use rates that a tone may not; CheckVoice applies the tighter tone limit once the wave
// is final.
void ParsePitch(const LineReader& r, Voice& v) {
  v.pitchFrom = v.pitchTo = r.Number(1, 1, kSampleRate);
  if (r.Count() == 1) return;
  if (r.Count() < 3 || r.Count() > 4 || r.Word(2) != "->")
    r.Fail("'pitch' is 'pitch HZ' or 'pitch HZ -> HZ [lin|exp]'");
  v.pitchTo = r.Number(3, 1, kSampleRate);
  if (r.Count() == 4) {
    if (r.Word(4) != "lin" && r.Word(4) != "exp") r.Fail("a sweep is 'lin' or 'exp', not '" + r.Word(4) + "'");
    // Without a fourth word the voice keeps its current sweep kind, which is exponential by
    // default.
    v.exponentialSweep = r.Word(4) == "exp";
  }
}

void ParseArpeggio(const LineReader& r, Voice& v) {
  if (r.Count() < 3 || r.Word(r.Count() - 1) != "every") r.Fail("'arp' is 'arp SEMITONES... every SECONDS'");
  v.arpeggio.clear();
  // Offsets end before the word 'every'. In 'arp 0 4 7 every 0.05' Count is 5, so words 1 to 3 are
  // offsets and word 5 is the step. A later 'arp' line replaces the earlier offsets.
  for (size_t i = 1; i + 1 < r.Count(); ++i) v.arpeggio.push_back(r.Number(i, -48, 48));
  v.arpeggioStep = r.Number(r.Count(), 0.001, kMaxSeconds);
}

// Runs when the voice closes, by which time the reader has moved on, so the message uses the line
// stored in the voice.
void CheckVoice(const std::string& name, const Voice& v, bool hasDuration) {
  auto fail = [&](const std::string& what) {
    throw RecipeError(name + ".sfx:" + std::to_string(v.line) + ": the voice " + what);
  };
  if (!hasDuration) fail("has no 'dur'");
  const bool tone = v.timbre.wave != Wave::Noise;
  if (tone && (v.pitchFrom >= kNyquist || v.pitchTo >= kNyquist))
    fail("has a pitch at or above " + std::to_string(static_cast<int>(kNyquist)) +
         " Hz, which cannot be heard as a tone");
}

}  // namespace

Recipe RecipeParser::Parse(std::string_view text, const std::string& name) {
  Recipe recipe;
  recipe.name = name;
  Section section = Section::Global;
  bool voiceHasDuration = false;
  // Checks the section being left, voice or track. It must run before section changes or a new
  // entry is pushed, because it looks at the last entry of the current kind.
  auto closeVoice = [&] {
    if (section == Section::Voice) CheckVoice(name, recipe.voices.back(), voiceHasDuration);
    if (section == Section::Track && recipe.tracks.back().notes.empty())
      throw RecipeError(name + ".sfx:" + std::to_string(recipe.tracks.back().line) + ": the track '" +
                        recipe.tracks.back().name + "' has no notes");
  };

  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (const size_t hash = raw.find('#'); hash != std::string::npos) {
      // '#' also marks a sharp inside a note name, so only a '#' that starts a word is a comment.
      size_t at = hash;
      while (at != std::string::npos && at > 0 && raw[at - 1] != ' ' && raw[at - 1] != '\t') at = raw.find('#', at + 1);
      // In 'notes F#4 # drop' the first '#' follows 'F' and is passed over; the second follows a
      // space, so the line is cut there.
      if (at != std::string::npos) raw.resize(at);
    }
    std::istringstream words(raw);
    std::vector<std::string> list;
    for (std::string w; words >> w;) list.push_back(w);
    if (list.empty()) continue;
    const LineReader r(name, lineNo, std::move(list));
    const std::string& key = r.Key();

    // Section headers are tested before the switch, so they work in any section and cannot be
    // taken for a setting.
    if (key == "voice") {
      r.ExpectCount(0);
      closeVoice();
      section = Section::Voice;
      voiceHasDuration = false;
      recipe.voices.push_back({});
      recipe.voices.back().line = lineNo;
      continue;
    }
    if (key == "track") {
      r.ExpectCount(1);
      closeVoice();
      section = Section::Track;
      for (const Track& t : recipe.tracks)
        if (t.name == r.Word(1)) r.Fail("a second track named '" + t.name + "'");
      recipe.tracks.push_back({});
      recipe.tracks.back().name = r.Word(1);
      recipe.tracks.back().line = lineNo;
      continue;
    }

    switch (section) {
      case Section::Global:
        if (key == "gain") {
          r.ExpectCount(1);
          recipe.gain = r.Number(1, 0, 4);
        } else if (key == "tempo") {
          r.ExpectCount(1);
          recipe.tempo = r.Number(1, 20, 400);
        } else if (key == "length") {
          r.ExpectCount(1);
          recipe.length = r.Number(1, 0.001, kMaxSeconds);
        } else if (key == "loop") {
          r.ExpectCount(1);
          if (r.Word(1) != "on" && r.Word(1) != "off") r.Fail("'loop' is 'on' or 'off'");
          recipe.loop = r.Word(1) == "on";
        } else if (key == "seed") {
          r.ExpectCount(1);
          // The range keeps the cast within 32 bits, and a double holds each whole number up to
          // that limit exactly.
          recipe.seed = static_cast<uint32_t>(r.Number(1, 1, 4294967295.0));
        } else {
          r.Fail("unknown setting '" + key + "' (before any voice or track: gain, tempo, length, loop, seed)");
        }
        break;
      case Section::Voice: {
        Voice& v = recipe.voices.back();
        // Shared settings are tried first; false means the key was not one of them and nothing was
        // changed.
        if (ParseTimbre(r, v.timbre)) break;
        if (key == "at") {
          r.ExpectCount(1);
          v.start = r.Number(1, 0, kMaxSeconds);
        } else if (key == "dur") {
          r.ExpectCount(1);
          v.duration = r.Number(1, 0.001, kMaxSeconds);
          voiceHasDuration = true;
        } else if (key == "pitch") {
          ParsePitch(r, v);
        } else if (key == "arp") {
          ParseArpeggio(r, v);
        } else {
          r.Fail("unknown setting '" + key +
                 "' in a voice (wave, duty, vol, env, vibrato, lowpass, at, dur, pitch, arp)");
        }
        break;
      }
      case Section::Track: {
        Track& t = recipe.tracks.back();
        if (ParseTimbre(r, t.timbre)) break;
        if (key == "gate") {
          r.ExpectCount(1);
          t.gate = r.Number(1, 0.05, 1);
        } else if (key == "sweep") {
          r.ExpectCount(1);
          t.sweep = r.Number(1, -48, 48);
        } else if (key == "notes") {
          ParseNotes(r, t);
        } else {
          r.Fail("unknown setting '" + key +
                 "' in a track (wave, duty, vol, env, vibrato, lowpass, gate, sweep, notes)");
        }
        break;
      }
    }
  }
  // The last section has no following header to close it, so it is checked here.
  closeVoice();
  if (recipe.voices.empty() && recipe.tracks.empty())
    throw RecipeError(name + ".sfx: no voice and no track: nothing to play");
  return recipe;
}

}  // namespace sfx
