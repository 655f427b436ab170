/*
 * Turns argv into an Options value in one pass from left to right, then checks the combinations
 * that depend on more than one option. Two lambdas inside the loop fetch and range-check the
 * values, and both write the error text themselves, so a branch only has to return nullopt when
 * they fail. The first bad argument ends the parse, even after --help, and a repeated option keeps
 * its last value.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace lumbro {
namespace {
// Succeeds only if the whole text is a number: from_chars stops at the first character it cannot
// use, so "12x" leaves ptr short of the end and fails. Empty text, a leading plus sign or space,
// and a value too large for T fail too.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* UsageText() {
  return "usage: lumbro [--windowed|--fullscreen] [--userdir DIR] [--mode classic|troll|other] [--world W] [--level "
         "L]\n"
         "              [--map PATH] [--size WxH] [--headless] [--frames N] [--input FILE] [--seed N] [--trace]\n"
         "              [--dump-state] [--dump-level] [--list-ui] [--screenshot FILE.png] [--help] [--version]\n"
         "              [--map PATH --watch] [--overview FILE.png [--overview-height N]] [--startup-times]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves i on to the next argument, so the loop doesn't read the value as an option. It is
    // taken as it stands, even if it starts with dashes.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Parses into a long long and checks both bounds, inclusive, before the cast to the narrower
    // field; out stays untouched on failure.
    auto number = [&](auto& out, long long lo, long long hi) {
      std::string_view v;
      if (!value(v)) return false;
      long long n = 0;
      if (!ParseNumber(v, n) || n < lo || n > hi) {
        error = std::string(arg) + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", not '" + std::string(v) + "'";
        return false;
      }
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
      return true;
    };
    std::string_view v;
    if (arg == "--windowed")
      o.fullscreen = false;
    else if (arg == "--fullscreen")
      o.fullscreen = true;
    else if (arg == "--headless")
      o.headless = true;
    else if (arg == "--trace")
      o.trace = true;
    else if (arg == "--dump-state")
      o.dumpState = true;
    else if (arg == "--dump-level")
      o.dumpLevel = true;
    else if (arg == "--watch")
      o.watch = true;
    else if (arg == "--startup-times")
      o.startupTimes = true;
    else if (arg == "--overview") {
      if (!value(v)) return std::nullopt;
      o.overview = v;
    } else if (arg == "--overview-height") {
      if (!number(o.overviewHeight, 16, 4320)) return std::nullopt;
    } else if (arg == "--list-ui")
      o.listUi = true;
    else if (arg == "--help" || arg == "-h")
      o.help = true;
    else if (arg == "--version")
      o.version = true;
    else if (arg == "--userdir") {
      if (!value(v)) return std::nullopt;
      o.userDir = v;
    } else if (arg == "--map") {
      if (!value(v)) return std::nullopt;
      o.mapPath = v;
    } else if (arg == "--input") {
      if (!value(v)) return std::nullopt;
      o.inputFile = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return std::nullopt;
      o.screenshot = v;
    } else if (arg == "--mode") {
      if (!value(v)) return std::nullopt;
      if (v != "classic" && v != "troll" && v != "other") {
        error = "--mode must be classic, troll or other, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.mode = v;
    } else if (arg == "--size") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int w = 0, h = 0;
      // For "1280x720" x is 4, giving 1280 and 720; "1280x720x2" fails because "720x2" is not all
      // number. The npos test must come first, since the substr calls rely on a found x.
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
          w < 320 || h < 240 || w > 7680 || h > 4320) {
        error = "--size needs WIDTHxHEIGHT from 320x240 to 7680x4320, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (arg == "--world") {
      if (!number(o.world, 1, 8)) return std::nullopt;
    } else if (arg == "--level") {
      if (!number(o.level, 1, 99)) return std::nullopt;
    } else if (arg == "--frames") {
      if (!number(o.frames, 0, 100000000)) return std::nullopt;
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      // A negative seed stands for its two's complement: -1 is the seed 18446744073709551615.
      long long negative = 0;
      // The sign picks the type to parse into: from_chars takes a minus only for signed types, and
      // only the unsigned type reaches the upper half of the range.
      const bool isNegative = v.starts_with('-');
      if (!(isNegative ? ParseNumber(v, negative) : ParseNumber(v, o.seed))) {
        error = "--seed needs a whole number from -9223372036854775808 to 18446744073709551615, not '" +
                std::string(v) + "'";
        return std::nullopt;
      }
      if (isNegative) o.seed = static_cast<unsigned long long>(negative);
    } else {
      error = "unknown argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  // Checked after the loop because --map may follow --watch.
  if (o.watch && o.mapPath.empty()) {
    error = "--watch reloads the file of --map PATH: name one";
    return std::nullopt;
  }
  if (!o.overview.empty() && !o.StartsLevel()) {
    error = "--overview draws a level: name one with --map PATH, --world, --level or --mode";
    return std::nullopt;
  }
  // A world of 0 means none was given, so --mode other with --level alone passes.
  if (o.mode == "other" && o.world > 0) {
    error = "--world names a classic world; the other maps are numbered by --level alone";
    return std::nullopt;
  }
  return o;
}

}  // namespace lumbro
