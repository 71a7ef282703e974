#pragma once
// Test-only: a crash at a chosen moment. Every host call of the DOS file services is counted,
// whatever its kind, from the start of the process; with a crash point armed, the process ends
// at once at that call, before the call is made, with no clean-up of any kind (as kill -9 would),
// so that tests can prove the file commands leave whole files behind whenever they are cut off.
// Set by the host option --machine crash_at=N.
#include <cstdint>

namespace crashpoint {

// n > 0: the n'th host call kills the process. 0 or less: never.
void Arm(int64_t n);
// Counts one host call, and ends the process if it is the armed one. Called by every wrapper of
// the host call table.
void Pass();
// Host calls counted since the start.
[[nodiscard]] int64_t HostCalls();

}  // namespace crashpoint
