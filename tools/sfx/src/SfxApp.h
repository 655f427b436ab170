#pragma once
// The sfx command line:
//   sfx render RECIPE.sfx OUT.wav
//   sfx build SRC_DIR OUT_DIR            every SRC_DIR/*.sfx to OUT_DIR/<name>.wav
//   sfx check SRC_DIR WAV_DIR --fresh DIR  renders into DIR, fails if WAV_DIR differs
//   sfx info RECIPE.sfx...               length and peak of each
#include <iosfwd>
#include <string>
#include <vector>

namespace sfx {

class SfxApp final {
 public:
  /// Returns the process exit code; messages go to out and err.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace sfx
