#include "app/App.h"

namespace lumbro {
int RunApp(int, char**) { return 0; }
}
