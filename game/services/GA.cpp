#include "game/services/GA.h"

namespace lumbro {

void GA::LogScreen(std::string_view /*screen*/) {}

}  // namespace lumbro
