#pragma once
// The marks a copy's temporary file (ZK######.$$$) carries, the extended attribute
// user.zephanor.copy, written by a test as a run of the program would have left them:
// - the first form: "<boot_id> <pid> <starttime>\n<role>\n<name>";
// - the second: "<uid> <boot_id> <pid> <starttime>\n<role>\n<name>", uid the user the run was;
// role N for a new copy, O for an old file stepping aside; name the host name it stands for.
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/xattr_keys.h"

namespace e2e {

constexpr const char* kCopyMarkKey = xattrkeys::kCopyMark;

inline std::string BootId() {
  std::string id;
  std::ifstream("/proc/sys/kernel/random/boot_id") >> id;
  return id;
}

// A process of this boot that has ended, as a run that crashed would be: its id and its start
// time in clock ticks since boot (field 22 of its stat line).
struct EndedRun {
  long pid = 0;
  std::string start;
};

inline EndedRun AnEndedRun() {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    char byte;
    close(ends[1]);
    (void)!read(ends[0], &byte, 1);  // until the parent has read its start time
    _exit(0);
  }
  close(ends[0]);
  std::ifstream in("/proc/" + std::to_string(child) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  close(ends[1]);
  waitpid(child, nullptr, 0);
  EndedRun run{static_cast<long>(child), ""};
  size_t at = stat.rfind(')');
  for (int field = 2; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  if (at != std::string::npos) run.start = stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
  return run;
}

// The first form's owner line: boot, process, start time.
inline std::string RunOwner(const EndedRun& run) {
  return BootId() + " " + std::to_string(run.pid) + " " + run.start;
}

inline std::string FirstFormMark(const EndedRun& run, char role, const std::string& standsFor) {
  return RunOwner(run) + "\n" + role + "\n" + standsFor;
}

inline std::string UidFormMark(uid_t uid, const EndedRun& run, char role,
                               const std::string& standsFor) {
  return std::to_string(uid) + " " + RunOwner(run) + "\n" + role + "\n" + standsFor;
}

// Puts the mark on the file at path (never following a link); false when it cannot.
inline bool SetCopyMark(const std::string& path, const std::string& mark) {
  return lsetxattr(path.c_str(), kCopyMarkKey, mark.data(), mark.size(), 0) == 0;
}

}  // namespace e2e
