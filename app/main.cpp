#include <cstdio>
#include <cstdlib>

#include "app/App.h"
#include "engine/platform/AudioDevice.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMBRO_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBRO_LEAK_CHECK_AT_EXIT 1
#endif
#endif

int main(int argc, char** argv) {
  const int status = lumbro::RunApp(argc, argv);
  if (eng::AudioDevice::ClosingInBackground()) {
    // The mixer is still draining on its own thread. Everything the game keeps is on disk by now,
    // so the process ends here, before the exit handlers and the libraries' own clean-up could
    // run beside that thread. A sanitizer build waits for it instead: its leak check runs at exit.
#ifdef LUMBRO_LEAK_CHECK_AT_EXIT
    eng::AudioDevice::AwaitBackgroundClose();
#else
    std::fflush(nullptr);
    std::_Exit(status);
#endif
  }
  return status;
}
