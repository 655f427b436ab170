#pragma once
// What ended the level or the hero this frame ("complete", "death", "pipe"), for traces and tests.
// The frame loop takes them once per frame; nothing in play reads them.
#include <string>
#include <vector>

namespace lumbro::GameEvents {
void Raise(const char* name);
/// The events raised since the last call, oldest first; clears them.
std::vector<std::string> Take();
/// The player asked to leave the game (the title page's quit button); the frame loop ends.
void RequestQuit();
bool QuitRequested();
/// Forgets a quit request (each new scene starts without one).
void ClearQuit();
}  // namespace lumbro::GameEvents
