#pragma once
// A wait that pausing does not stretch. Despite the name nothing leaves the main thread (the game
// has no worker threads): it is a timed sequence that counts frames, each worth one physics step,
// and so goes on at a time scale of 0.
//
//   StartCoroutine(RunOnBackground::WaitForRealTime(0.5f, [this] { ShowPanel(); }));
#include <functional>

#include "engine/core/Coroutine.h"

namespace lumbro {

class RunOnBackground final {
 public:
  /// Adds one physics step to a counter, waits a frame, and runs callBack as soon as the counter is
  /// not below time: after ceil(time / step) frames, and after one frame when time is 0 or less.
  static eng::Co WaitForRealTime(float time, std::function<void()> callBack);
};

}  // namespace lumbro
