// The crash point and the hook: a count of host calls, a program run at the hooked one and a
// SIGKILL at the armed one.
#include "platform/host/crash_point.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace crashpoint {
namespace {

int64_t gCalls = 0;
int64_t gCrashAt = 0;
int64_t gHookAt = 0;
std::string gHook;

// The hook's run, waited for; true when it is to run again at the next call. What went wrong is
// told on standard error (the test reads it).
bool RunHook() {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  (void)posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Standard output is the script's: the hook's output goes with the program's messages.
  (void)posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  char* argv[] = {gHook.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, gHook.c_str(), &actions, nullptr, argv, environ);
  (void)posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "zephanor: hook %s: %s\n", gHook.c_str(), std::strerror(error));
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kHookNotYet) return true;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zephanor: hook %s ended with status %d\n", gHook.c_str(), status);
  }
  return false;
}

}  // namespace

void Arm(int64_t n) { gCrashAt = n > 0 ? n : 0; }

void ArmHook(int64_t n, const char* path) {
  gHookAt = n > 0 && path != nullptr && path[0] != '\0' ? n : 0;
  gHook = gHookAt > 0 ? path : "";
}

void Pass() {
  ++gCalls;
  if (gCalls == gHookAt && RunHook()) ++gHookAt;
  if (gCalls != gCrashAt) return;
  // Nothing flushed, nothing closed, no handler run: as if the power went, minus the page cache.
  (void)std::raise(SIGKILL);
  _exit(137);  // not reached; SIGKILL cannot be caught
}

int64_t HostCalls() { return gCalls; }

}  // namespace crashpoint
