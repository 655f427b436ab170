// Defines one global integer with external linkage, zero at start.
int lumbro_game_anchor = 0;
