#include "engine/platform/StoredFiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

void FlushStoredFiles() {
#ifdef __EMSCRIPTEN__
  // The copy runs in the background; a second one asked for meanwhile is queued by the page.
  EM_ASM(if (Module.flushStoredFiles) Module.flushStoredFiles(););
#endif
}

}  // namespace eng
