#pragma once
// Test-only: a crash, or another program's turn, at a chosen moment. Every host call of the DOS
// file services is counted, whatever its kind, from the start of the process.
// - A crash point (--machine crash_at=N): the process ends at once at the N'th call, before the
//   call is made, with no clean-up of any kind (as kill -9 would), so that tests can prove the
//   file commands leave whole files behind whenever they are cut off.
// - A hook (--machine hook_at=N --machine hook=PATH): at the N'th call, before it, the program
//   PATH runs (no arguments; standard input /dev/null, its output to standard error) and the
//   process waits for it to end, then goes on; so that a test lets another program act at an
//   exact moment of a command. A hook that ends with status kHookNotYet runs again before the
//   next call: one that waits for a state of the process (a file open, a temporary made) acts at
//   the first call where it holds, however many calls came before. At a call that is both, the
//   hook runs first.

#include <cstdint>

namespace crashpoint {

// The hook's exit status for "not yet" (EX_TEMPFAIL of sysexits.h).
constexpr int kHookNotYet = 75;

// n > 0: the n'th host call kills the process. 0 or less: never.
void Arm(int64_t n);
// n > 0: the program at path runs before the n'th host call. 0 or less: never.
void ArmHook(int64_t n, const char* path);
// Counts one host call; runs the hook or ends the process if it is the armed one. Called by every
// wrapper of the host call table.
void Pass();
// Host calls counted since the start.
[[nodiscard]] int64_t HostCalls();

}  // namespace crashpoint
