/*
 * Command-line front end that turns recipe files into WAV files, compares them with stored ones or
 * prints their length and peak. Run picks the command from the arguments; render, build and check
 * share RenderFile, which parses, synthesises and encodes in memory, while info stops at the
 * samples. Results go to out, and warnings and faults to err. The helpers signal failure by
 * exception, and Run turns it into an exit code.
 */
#include "SfxApp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "RecipeError.h"
#include "RecipeParser.h"
#include "Synth.h"
#include "WavFile.h"

namespace sfx {
namespace {

namespace fs = std::filesystem;

const char* kUsage =
    "usage: sfx render RECIPE.sfx OUT.wav\n"
    "       sfx build SRC_DIR OUT_DIR\n"
    "       sfx check SRC_DIR WAV_DIR --fresh DIR\n"
    "       sfx info RECIPE.sfx...\n";

// Binary mode keeps the bytes exact, which the comparisons in Build and Check depend on.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and the write does nothing, so this one test
  // covers both.
  if (!out) throw RecipeError("cannot write " + path.string());
}

/// The WAV bytes of one recipe file; clamped samples are reported as a warning.
std::string RenderFile(const fs::path& recipePath, std::ostream& err) {
  const Recipe recipe = RecipeParser::Parse(ReadAll(recipePath), recipePath.stem().string());
  int clipped = 0;
  const std::vector<int16_t> samples = Synth::Render(recipe, &clipped);
  // Clamping is only a warning: the WAV is still produced and the exit code does not change.
  if (clipped > 0) err << "warning: " << recipe.name << ".sfx: " << clipped << " samples clamped; lower 'gain'\n";
  return WavFile::Encode(samples, kSampleRate);
}

std::vector<fs::path> Recipes(const fs::path& dir) {
  if (!fs::is_directory(dir)) throw RecipeError("no recipe folder " + dir.string());
  std::vector<fs::path> list;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".sfx") list.push_back(entry.path());
  // Directory order is unspecified; sorting keeps processing and messages in the same order on
  // each run.
  std::sort(list.begin(), list.end());
  // An empty folder is an error, so a check cannot succeed without having compared anything.
  if (list.empty()) throw RecipeError("no .sfx recipes in " + dir.string());
  return list;
}

// A recipe that fails ends the build by exception; WAVs written before it stay in place. The count
// reported covers only files that were new or changed, so it is 0 when nothing needed writing.
int Build(const fs::path& src, const fs::path& outDir, std::ostream& out, std::ostream& err) {
  fs::create_directories(outDir);
  int written = 0;
  for (const fs::path& recipe : Recipes(src)) {
    const std::string bytes = RenderFile(recipe, err);
    const fs::path target = outDir / (recipe.stem().string() + ".wav");
    // Leave unchanged files alone so their time stamps (and the build's) stay put.
    if (fs::exists(target) && ReadAll(target) == bytes) continue;
    WriteAll(target, bytes);
    ++written;
  }
  out << "sfx: " << written << " sound" << (written == 1 ? "" : "s") << " written to " << outDir.string() << "\n";
  return 0;
}

// Mismatches are counted instead of thrown, so one run lists them together. A recipe that cannot
// be parsed still ends the run.
int Check(const fs::path& src, const fs::path& wavDir, const fs::path& fresh, std::ostream& out, std::ostream& err) {
  fs::create_directories(fresh);
  int faults = 0;
  for (const fs::path& recipe : Recipes(src)) {
    const std::string name = recipe.stem().string();
    const std::string bytes = RenderFile(recipe, err);
    // Written for matching recipes too, so the fresh folder receives a full set to compare or
    // copy.
    WriteAll(fresh / (name + ".wav"), bytes);
    const fs::path committed = wavDir / (name + ".wav");
    if (!fs::exists(committed)) {
      err << name << ".wav is missing from " << wavDir.string() << "\n";
      ++faults;
    } else if (ReadAll(committed) != bytes) {
      err << name << ".wav differs from what " << name << ".sfx renders (fresh copy in " << fresh.string() << ")\n";
      ++faults;
    }
  }
  // The loop above starts from recipes and cannot notice a WAV whose recipe is gone; this one
  // looks from the other side.
  for (const auto& entry : fs::directory_iterator(wavDir)) {
    if (entry.path().extension() != ".wav") continue;
    if (!fs::exists(src / (entry.path().stem().string() + ".sfx"))) {
      err << entry.path().filename().string() << " has no recipe in " << src.string() << "\n";
      ++faults;
    }
  }
  if (faults > 0) {
    err << "run the 'sounds' target to regenerate\n";
    return 1;
  }
  out << "sfx: every sound matches its recipe\n";
  return 0;
}

int Info(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  for (const std::string& file : files) {
    const Recipe recipe = RecipeParser::Parse(ReadAll(file), fs::path(file).stem().string());
    int clipped = 0;
    const std::vector<int16_t> samples = Synth::Render(recipe, &clipped);
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The sample count over the rate gives seconds: 11025 samples print as 0.500. The peak is a
    // share of full scale, so 16384 prints as 0.50.
    out << std::left << std::setw(16) << recipe.name << std::right << std::fixed << std::setprecision(3)
        << static_cast<double>(samples.size()) / kSampleRate << " s  peak " << std::setprecision(2) << peak / 32768.0
        << (recipe.loop ? "  loop" : "") << "\n";
    if (clipped > 0) err << "warning: " << recipe.name << ": " << clipped << " samples clamped\n";
  }
  return 0;
}

}  // namespace

// Returns 0 on success, 1 when a command fails or a check finds faults, and 2 for a wrong command
// line. Each branch tests the argument count before indexing, so a known command with the wrong
// number of arguments also gets the usage text.
int SfxApp::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const std::string command = args.empty() ? "" : args[0];
    if (command == "render" && args.size() == 3) {
      // The recipe is rendered before WriteAll opens the target, so a faulty recipe leaves an
      // existing WAV untouched.
      WriteAll(args[2], RenderFile(args[1], err));
      return 0;
    }
    if (command == "build" && args.size() == 3) return Build(args[1], args[2], out, err);
    if (command == "check" && args.size() == 5 && args[3] == "--fresh")
      return Check(args[1], args[2], args[4], out, err);
    if (command == "info" && args.size() >= 2) return Info({args.begin() + 1, args.end()}, out, err);
    err << kUsage;
    return 2;
  } catch (const RecipeError& e) {
    err << "sfx: " << e.what() << "\n";
  } catch (const fs::filesystem_error& e) {
    err << "sfx: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace sfx
