#include "game/enemies/Boss1.h"

namespace lumbro {

Boss1::Boss1() { Hp = 5; }

}  // namespace lumbro
