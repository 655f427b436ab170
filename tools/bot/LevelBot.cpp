#include "tools/bot/LevelBot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <queue>
#include <unordered_set>

#include "engine/platform/ScriptedInput.h"
#include "tools/bot/OtherMaps.h"

namespace lumbro::bot {
namespace {

// One tile of a classic map in world units (the view's 8.4 units show 15 rows).
constexpr float kTile = 8.4f / 15.f;
// The longest walk the game runs by itself: the key's story types a character a frame.
constexpr int kLongestWalk = 60 * 40;

struct Macro {
  const char* name;
  std::vector<uint8_t> keys;
  bool jumps = false;
};

std::vector<uint8_t> Frames(int n, uint8_t keys) { return std::vector<uint8_t>(static_cast<size_t>(n), keys); }
std::vector<uint8_t> Then(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every jump lets go of the key before the move ends, so the next move's jump is a new press.
// The boost lasts 15 frames of holding; 5 makes a hop.
const std::vector<Macro>& Macros() {
  static const std::vector<Macro> macros = {
      {"run", Frames(12, kRight)},
      {"hop", Then(Frames(5, kRight | kJump), Frames(7, kRight)), true},
      {"jump", Then(Frames(15, kRight | kJump), Frames(9, kRight)), true},
      {"rise", Then(Frames(15, kJump), Frames(9, 0)), true},
      {"wait", Frames(12, 0)},
      {"back", Frames(12, kLeft)},
      {"backjump", Then(Frames(15, kLeft | kJump), Frames(9, kLeft)), true},
      {"step", Frames(4, kRight)},
  };
  return macros;
}

// The other maps add their own moves (tools/bot/OtherMaps.cpp) to these.
const std::vector<Macro>& MacrosOf(bool other) {
  static const std::vector<Macro> both = [] {
    std::vector<Macro> all = Macros();
    for (const Move& move : OtherMapMoves()) all.push_back({move.name, move.keys, move.jumps});
    return all;
  }();
  return other ? both : Macros();
}

struct Node {
  int parent = -1;
  int macro = -1;
  int wait = 0;  ///< frames without keys after the move, while a scripted walk ran

  HeroState state;
};

std::vector<uint8_t> InputOf(const std::vector<Node>& nodes, int index, bool other) {
  std::vector<int> chain;
  for (int i = index; i > 0; i = nodes[static_cast<size_t>(i)].parent) chain.push_back(i);
  std::vector<uint8_t> input;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Node& n = nodes[static_cast<size_t>(*it)];
    const auto& keys = MacrosOf(other)[static_cast<size_t>(n.macro)].keys;
    input.insert(input.end(), keys.begin(), keys.end());
    input.insert(input.end(), static_cast<size_t>(n.wait), uint8_t{0});
  }
  return input;
}

// Hero states that differ by less than this are one state: the search would only repeat itself.
uint64_t StateKey(const HeroState& s) {
  const auto q = [](float v, float step) {
    return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / step)) & 0xFFFF);
  };
  return q(s.x, 0.08f) | q(s.y, 0.08f) << 16 | static_cast<uint64_t>(s.frame / 45) << 32 |
         static_cast<uint64_t>(s.grounded) << 48 | static_cast<uint64_t>(s.big) << 49 |
         static_cast<uint64_t>(s.playing) << 50;
}

}  // namespace

std::string ToScript(const std::vector<uint8_t>& input, const std::string& comment) {
  std::string out = "# " + comment + "\n";
  uint8_t held = 0;
  for (size_t f = 0; f <= input.size(); ++f) {
    const uint8_t keys = f < input.size() ? input[f] : 0;
    for (int bit = 1; bit < (1 << kKeyBits); bit <<= 1) {
      if ((keys & bit) == (held & bit)) continue;
      out += std::to_string(f) + ((keys & bit) ? " down " : " up ") + KeyName(bit) + "\n";
    }
    held = keys;
  }
  return out;
}

bool ReplayScript(eng::AssetStore& assets, const std::filesystem::path& prefsDir, const LevelId& id,
                  const std::string& script, unsigned long long seed, ViewSize view, long maxFrames, long* frames) {
  std::string error;
  std::optional<eng::ScriptedInput> input = eng::ScriptedInput::Parse(script, error);
  if (!input) return false;
  LevelRun run(assets, prefsDir, id, seed, view);
  if (!run.LoadError().empty()) return false;
  for (long f = 0; f < maxFrames && !run.State().completed; ++f) {
    run.StepScript(*input, f);
  }
  if (frames) *frames = run.State().frame;
  return run.State().completed;
}

BotResult LevelBot::Solve(const LevelId& id, const BotLimits& limits) {
  const auto started = std::chrono::steady_clock::now();
  BotResult result;
  const auto finish = [&] {
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
  };

  // Where the hero stands at the start: below the ground he starts on there is only the pit.
  float groundY = 0;
  {
    LevelRun probe(m_assets, m_prefsDir, id, limits.seed, limits.view);
    if (!probe.LoadError().empty()) {
      result.error = "the level does not load: " + probe.LoadError();
      return finish();
    }
    for (int f = 0; f < 60 && !probe.State().grounded; ++f) probe.Step(0);
    groundY = probe.State().y;
    // an other map's ground climbs and sinks: only its lower edge is surely a fall
    if (id.other) groundY = probe.State().mapBottom + 0.8f * kTile;
  }
  const float pitY = groundY - 0.8f * kTile;

  std::vector<Node> nodes(1);
  // Nearer the exit is better (running past the key is no progress), and sooner is better.
  const float climb = id.other ? OtherMapClimbWorth() : 0.f;
  const auto value = [climb, groundY](const HeroState& s) {
    const float toGo = s.x <= s.goalX ? s.goalX - s.x : 2.f * (s.x - s.goalX);
    return -toGo - 0.002f * static_cast<float>(s.frame) + climb * std::max(0.f, s.y - groundY);
  };
  const auto better = [&](int a, int b) {
    return value(nodes[static_cast<size_t>(a)].state) < value(nodes[static_cast<size_t>(b)].state);
  };
  std::priority_queue<int, std::vector<int>, decltype(better)> open(better);
  std::unordered_set<uint64_t> seen;
  open.push(0);
  nodes[0].state.x = -1e9f;
  nodes[0].state.goalX = 0;
  int best = 0;
  const bool trace = std::getenv("LUMBRO_BOT_DEBUG") != nullptr;  // every expansion on stderr

  while (!open.empty() && result.plays < limits.maxPlays) {
    const int at = open.top();
    open.pop();
    const std::vector<uint8_t> prefix = InputOf(nodes, at, id.other);
    if (trace) {
      const HeroState& st = nodes[static_cast<size_t>(at)].state;
      std::fprintf(stderr, "expand %d: frame %ld x %.2f y %.2f grounded %d playing %d (open %zu)\n", at, st.frame,
                   static_cast<double>(st.x), static_cast<double>(st.y), st.grounded, st.playing, open.size());
    }
    if (static_cast<long>(prefix.size()) >= limits.maxFrames) continue;
    const bool grounded = nodes[static_cast<size_t>(at)].state.grounded || at == 0;
    const std::vector<Macro>& macros = MacrosOf(id.other);
    for (size_t m = 0; m < macros.size(); ++m) {
      // in the air a new press of the jump key does nothing: those moves would repeat the others
      if (!grounded && macros[m].jumps) continue;
      std::vector<uint8_t> input = prefix;
      const auto& keys = macros[m].keys;
      input.insert(input.end(), keys.begin(), keys.end());
      ++result.plays;
      LevelRun run(m_assets, m_prefsDir, id, limits.seed, limits.view);
      bool doomed = false;
      for (uint8_t k : input) {
        run.Step(k);
        const HeroState& s = run.State();
        if (s.completed || s.died) break;
        // under the ground he started on, or off the map's end: nothing there to land on
        if (s.playing && (s.y < pitY || s.x > s.mapRight)) {
          doomed = true;
          break;
        }
      }
      // a walk the game runs (pole, key, pipe) ignores the keys: wait it out in one move
      int wait = 0;
      for (int f = 0; f < kLongestWalk && !run.State().completed && !run.State().died && !run.State().playing; ++f) {
        run.Step(0);
        input.push_back(0);
        ++wait;
      }
      const HeroState& s = run.State();
      if (s.completed) {
        result.completed = true;
        result.frames = s.frame;
        input.resize(static_cast<size_t>(s.frame));
        result.input = std::move(input);
        result.bestX = s.x;
        return finish();
      }
      if (s.died || doomed) continue;
      if (!seen.insert(StateKey(s)).second) continue;
      Node child;
      child.parent = at;
      child.macro = static_cast<int>(m);
      child.wait = wait;
      child.state = s;
      nodes.push_back(child);
      open.push(static_cast<int>(nodes.size() - 1));
      if (s.x > result.bestX) {
        result.bestX = s.x;
        best = static_cast<int>(nodes.size() - 1);
      }
    }
  }
  result.bestInput = InputOf(nodes, best, id.other);
  result.error = open.empty() ? "every way dies" : "gave up after " + std::to_string(result.plays) + " plays";
  return finish();
}

}  // namespace lumbro::bot
