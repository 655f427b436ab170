#include "game/level/Pipe.h"

// The pipe walk (going down, the map change, coming out) belongs to the hero's pipe sequence;
// this component only carries what the builder read from the map.
