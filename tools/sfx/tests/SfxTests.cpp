// Tests for the sound tool: the recipe format's errors, pitch and timing of what it renders,
// the seamless wrap of a loop, and that a render is the same bytes every time.

#include <iostream>
#include <string>
#include <vector>

#include "RecipeError.h"
#include "RecipeParser.h"
#include "Synth.h"
#include "WavFile.h"

using namespace sfx;

namespace {

int failed = 0;

// A failed check is counted and printed but does not stop the run, so one run reports every failed
// check.
void Expect(bool condition, const std::string& what) {
  if (!condition) {
    ++failed;
    std::cerr << "FAIL " << what << "\n";
  }
}

// The name "t" is why the expected messages below begin with "t.sfx".
std::vector<int16_t> RenderText(const std::string& text) { return Synth::Render(RecipeParser::Parse(text, "t")); }

/// The error of parsing and rendering text, or "" if there was none.
std::string ErrorOf(const std::string& text) {
  // Only RecipeError counts as an answer; any other exception leaves this function and ends the
  // test run.
  try {
    RenderText(text);
  } catch (const RecipeError& e) {
    return e.what();
  }
  return "";
}

// Counts steps from negative to zero or above, one for each period of a simple wave, so over one
// second the count is close to the pitch in Hz. Silence gives none. A rise exactly at from is
// missed, because its previous sample lies outside the range; to must not exceed the size.
int RisingEdges(const std::vector<int16_t>& s, size_t from, size_t to) {
  int edges = 0;
  for (size_t i = from + 1; i < to; ++i) edges += s[i - 1] < 0 && s[i] >= 0;
  return edges;
}

void BadRecipesNameLineAndFault() {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each expected text is only a part of the message, with the line number included where it
  // matters. The last case shows that a setting after "voice" belongs to that voice, even one that
  // is valid at the top of a recipe.
  const Case cases[] = {
      {"voice\n wave sine\n dur 1\n", "t.sfx:2: unknown wave 'sine'"},
      {"voice\n dur 1\n colour red\n", "t.sfx:3: unknown setting 'colour' in a voice"},
      {"voice\n dur 1\n vol 2\n", "t.sfx:3: 'vol': 2 is outside 0 to 1"},
      {"voice\n dur x\n", "t.sfx:2: 'dur': 'x' is not a number"},
      {"voice\n env 0 0 1\n", "t.sfx:2: 'env' takes 4 values, got 3"},
      {"voice\n pitch 100 200\n dur 1\n", "t.sfx:2: 'pitch' is 'pitch HZ' or"},
      {"voice\n pitch 20000\n dur 1\n", "t.sfx:1: the voice has a pitch at or above 11025 Hz"},
      {"voice\n pitch 200\n", "t.sfx:1: the voice has no 'dur'"},
      {"voice\n dur 1\n arp 0 4 7\n", "t.sfx:3: 'arp' is 'arp SEMITONES... every SECONDS'"},
      {"length 0.5\nvoice\n at 0.4\n dur 0.2\n", "the voice of line 2 ends at 0.6"},
      {"track a\n notes H4\n", "t.sfx:2: 'H4' is not a note"},
      {"track a\n notes C9:1\n", "t.sfx:2: 'C9:1' needs an octave from 0 to 8"},
      {"track a\n notes C4:0\n", "t.sfx:2: 'C4:0': the length after ':' is 1 to 256 steps"},
      {"track a\n notes C4 *0\n", "t.sfx:2: '*0': a repeat is *1 to *256"},
      {"track a\n wave square\n", "t.sfx:1: the track 'a' has no notes"},
      {"track a\n notes C4\ntrack a\n notes C4\n", "t.sfx:3: a second track named 'a'"},
      {"loop on\ntrack a\n notes C4:4\ntrack b\n notes C4:3\n", "'a' has 4 steps, 'b' has 3"},
      {"tempo 120\n", "no voice and no track"},
      {"voice\n dur 1\nlength 2\n", "t.sfx:3: unknown setting 'length' in a voice"},
  };
  for (const Case& c : cases) {
    const std::string got = ErrorOf(c.text);
    // A recipe that wrongly passes gives an empty string, which contains none of the expected
    // texts, so it fails here too.
    Expect(got.find(c.expected) != std::string::npos,
           "recipe\n" + std::string(c.text) + "gave '" + got + "', wanted '" + c.expected + "'");
  }
}

void NotesSoundAtTheirPitchAndPlace() {
  // 120 bpm: a step is 0.125 s. A4 is 440 Hz, A5 880 Hz; the sharp is a note, the later '#' a comment.
  const auto s = RenderText(
      "tempo 120\n"
      "track a  # melody\n"
      " env 0 0 1 0\n gate 1\n"
      " notes A4:8 r:8 A5:8 G#4:8\n");
  // The 32 steps of 0.125 s make 4 s. With gate 1 and no release, no note rings past its own
  // steps.
  Expect(s.size() == static_cast<size_t>(4 * kSampleRate),
         "four notes of 8 steps last 4 s, got " + std::to_string(s.size()) + " samples");
  // Each pitch check allows a period or so either way, since a rise on the edge of the range may
  // not be counted.
  const int a4 = RisingEdges(s, 0, kSampleRate);
  // The margin of 10 samples at both ends keeps the neighbouring notes out of the silent stretch.
  const int rest = RisingEdges(s, kSampleRate + 10, 2 * kSampleRate - 10);
  const int a5 = RisingEdges(s, 2 * kSampleRate, 3 * kSampleRate);
  // G#4 is a semitone below A4, about 415.3 Hz.
  const int gs4 = RisingEdges(s, 3 * kSampleRate, 4 * kSampleRate);
  Expect(a4 >= 439 && a4 <= 441, "A4 has " + std::to_string(a4) + " periods in a second");
  Expect(rest == 0, "the rest is silent");
  Expect(a5 >= 879 && a5 <= 881, "A5 has " + std::to_string(a5) + " periods in a second");
  Expect(gs4 >= 414 && gs4 <= 417, "G#4 has " + std::to_string(gs4) + " periods in a second");
}

void LoopWrapsItsTailToTheStart() {
  // The last note's release runs past the end; in a loop it must be heard at the start instead
  // of being cut, or the loop clicks.
  const std::string body = "tempo 120\ntrack a\n env 0 0 1 0.5\n gate 1\n notes r:7 C5:2\n";
  const auto looped = RenderText("loop on\n" + body);
  const auto once = RenderText(body);
  // Nine steps of 0.125 s are 1.125 s, or 24806 whole samples; the integer division here drops the
  // same quarter sample that rounding does.
  Expect(looped.size() == static_cast<size_t>(9 * kSampleRate / 8), "the loop is exactly its 9 steps long");
  // The one-shot lasts the 0.5 s release longer, 1.625 s in all. The 2 leaves room for rounding
  // each length to whole samples.
  Expect(once.size() + 2 > looped.size() + kSampleRate / 2, "a one-shot keeps its tail");
  // C5 is about 523 Hz, so the wrapped release has some 65 periods in this first step. Without the
  // wrap the rest would be silent and give 0.
  Expect(RisingEdges(looped, 0, kSampleRate / 8) > 20, "the tail of the last note sounds at the loop's start");
  // Six steps stay well inside the seven-step rest, clear of the note's start.
  Expect(RisingEdges(once, 0, kSampleRate / 8 * 6) == 0, "a one-shot starts with its rest");
}

void RendersAreDeterministicWavFiles() {
  // The text must begin with "seed 7": the last check cuts off exactly those six characters to put
  // in another seed.
  const std::string text =
      "seed 7\nvoice\n wave noise\n pitch 9000 -> 500\n dur 0.2\nvoice\n at 0.05\n dur 0.1\n arp 0 4 7 every 0.02\n";
  const std::string a = WavFile::Encode(RenderText(text), kSampleRate);
  const std::string b = WavFile::Encode(RenderText(text), kSampleRate);
  Expect(a == b, "two renders of one recipe are the same bytes");
  // The second voice ends at 0.15 s, so the first one alone sets the 0.2 s length.
  Expect(a.size() == 44 + 2 * 4410, "a 0.2 s clip is 4410 samples after a 44-byte header");
  const auto d = WavFile::Duration(a);
  Expect(d && *d > 0.1999 && *d < 0.2001, "the header gives the duration back");
  // This text is shorter than a header, so it is refused on its size before any field is read.
  Expect(!WavFile::Duration("RIFF not a wave"), "a short or foreign file has no duration");
  const std::string other = WavFile::Encode(RenderText("seed 8" + text.substr(6)), kSampleRate);
  Expect(other != a, "another seed gives other noise");
}

}  // namespace

int main() {
  BadRecipesNameLineAndFault();
  NotesSoundAtTheirPitchAndPlace();
  LoopWrapsItsTailToTheStart();
  RendersAreDeterministicWavFiles();
  // The exit code is 1 if any check failed, so a calling script can tell without reading the
  // output.
  if (failed > 0) {
    std::cerr << failed << " check(s) failed\n";
    return 1;
  }
  std::cout << "sfx tests passed\n";
  return 0;
}
