#include "game/level/TutorialBox.h"

// Showing and hiding the hint text belongs to the world-space tutorial text; this component only
// carries what the builder read from the map.
