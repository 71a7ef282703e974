// The crash point: a count of host calls and a SIGKILL at the armed one.
#include "platform/crash_point.h"

#include <csignal>
#include <unistd.h>

namespace crashpoint {
namespace {

int64_t gCalls = 0;
int64_t gCrashAt = 0;

}  // namespace

void Arm(int64_t n) { gCrashAt = n > 0 ? n : 0; }

void Pass() {
  if (++gCalls != gCrashAt) return;
  // Nothing flushed, nothing closed, no handler run: as if the power went, minus the page cache.
  (void)std::raise(SIGKILL);
  _exit(137);  // not reached; SIGKILL cannot be caught
}

int64_t HostCalls() { return gCalls; }

}  // namespace crashpoint
