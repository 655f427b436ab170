#pragma once
// With --startup-times the game says on stderr when it reaches each stage of its start and its
// exit ("startup-time window 1234.567890": seconds on the steady clock, CLOCK_MONOTONIC on Linux),
// so a script that notes when it started the process can tell how long each stage took, the
// first frame on screen among them. Silent unless switched on.
namespace lumbro {

void EnableStartupTimes();
/// One line for the stage, if switched on. Main thread only.
void StartupTime(const char* stage);

}  // namespace lumbro
