#pragma once
// Another program acting at an exact moment of a run: a shell script the program runs before a
// host file call (--machine hook_at=N --machine hook=PATH), waiting for it to end. A hook that
// ends with "not yet" (status 75) runs again before the next call, so a hook that waits for a
// state of the program acts at the first call where that state holds, whatever the number of
// calls before it (which varies with the age of the directories the run lists).
#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"

namespace e2e {

// An executable shell script `name` in dir running body (set -e); returns its path. $PPID in the
// body is the program's process.
inline std::string WriteHook(const ScratchDir& dir, const std::string& name,
                             const std::string& body) {
  const std::string path = dir.path() + "/" + name;
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\nset -e\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// The program's arguments that run the hook from its first host file call on.
inline std::string HookArgs(const std::string& hook) {
  return "--machine hook_at=1 --machine hook=" + ShellQuote(hook);
}

// Hook text that ends the hook with "not yet" unless the program is midway through reading the
// file at path, of size bytes: a descriptor of it is open, read past the start and not to the end.
// (path is matched as a pattern: the tests' paths hold no pattern characters.)
inline std::string UnlessReadingMidway(const std::string& path, long long size) {
  return "midway=\n"
         "for fd in $(find /proc/$PPID/fd -lname " +
         ShellQuote(path) +
         " -printf '%f ' 2>/dev/null || true); do\n"
         "  pos=$(sed -n 's/^pos:[[:space:]]*//p' /proc/$PPID/fdinfo/$fd 2>/dev/null || true)\n"
         "  if [ -n \"$pos\" ] && [ \"$pos\" -gt 0 ] && [ \"$pos\" -lt " +
         std::to_string(size) +
         " ]; then midway=1; fi\n"
         "done\n"
         "[ -n \"$midway\" ] || exit 75\n";
}

}  // namespace e2e
