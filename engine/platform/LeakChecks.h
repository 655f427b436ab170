#pragma once
// The leak checker of sanitizer builds reports what the desktop's window system libraries
// (X11, D-Bus, drivers loaded and unloaded by SDL) keep for the life of the process. While an
// IgnoreSystemLeaks lives, allocations are not reported; outside sanitizer builds it does nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {

class IgnoreSystemLeaks final {
 public:
#if defined(__SANITIZE_ADDRESS__)
  IgnoreSystemLeaks() { __lsan_disable(); }
  ~IgnoreSystemLeaks() { __lsan_enable(); }
#else
  IgnoreSystemLeaks() {}
  ~IgnoreSystemLeaks() {}  // user-provided, so a guard object is never "unused"
#endif
  IgnoreSystemLeaks(const IgnoreSystemLeaks&) = delete;
  IgnoreSystemLeaks& operator=(const IgnoreSystemLeaks&) = delete;
};

}  // namespace eng
