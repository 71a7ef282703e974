#pragma once
// Every host system call of the DOS file services goes through this one table, so that tests
// can replace a call or make the N'th call of a kind fail with a chosen errno (dos_faults.h).
// The calls that change names or attributes are made by the change object alone (dos_change.h),
// under the rule of dos_burst.h: memory never decides a step that destroys or replaces.
// Internal to the DOS file services (platform/dos/).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dossys {

// The host calls, one line each: its kind, its table member, its wrapper, result, parameters, the
// arguments the wrapper passes on, the real call (platform/host/dos_sys.cpp) and the wrapper's form
// (PLAIN: counted, then failed or passed on; OWN: written by hand). The enum, the table, the real
// table and the wrappers are all made from this list, so they cannot disagree.
// Each is a call of the host, nothing more: work on the helper thread (dos_helper_thread.h)
// calls the host uncounted (Calls or Real), and is counted on the program's thread where it
// stands for a call made there (CountedAs).
//  getdents: getdents64 on a directory opened for reading (dir_records.h reads with it).
//  getxattr, setxattr, removexattr: never following a final link. Reading and setting are by
//    directory and name (getxattrat and setxattrat where the kernel has them, else the
//    directory's /proc link); removing, rare, by path ("/proc/self/fd/N/name").
//  statvfs: by path; asked before every drive change, it costs one call instead of three.
//  linkat: an open file without a name (O_TMPFILE) given one; refused when the name exists.
//  lockfd: a record lock asked for or set on an open file (fcntl F_OFD_GETLK, F_OFD_SETLK).
//  exchangeat: two names of one file system exchanged in one step (renameat2, RENAME_EXCHANGE).
//  symlinkat: a new symbolic link holding target; never replaces a name.
//  replaceat: a rename that replaces what the new name holds, in one step: only for a link or
//    file the user agreed to replace, looked at just before.
#define DOSSYS_CALLS(X)                                                                          \
  X(kOpenat, openat, Openat, int, (int dir, const char* name, int flags, mode_t mode),          \
    (dir, name, flags | O_CLOEXEC, mode), RealOpenat, PLAIN)                                     \
  X(kRead, read, Read, ssize_t, (int fd, void* buffer, size_t count), (fd, buffer, count),       \
    ::read, PLAIN)                                                                               \
  X(kWrite, write, Write, ssize_t, (int fd, const void* buffer, size_t count),                  \
    (fd, buffer, count), ::write, PLAIN)                                                         \
  X(kLseek, lseek, Lseek, off_t, (int fd, off_t offset, int whence), (fd, offset, whence),       \
    ::lseek, PLAIN)                                                                              \
  X(kClose, close, Close, int, (int fd), (fd), ::close, OWN)                                     \
  X(kFstat, fstat, Fstat, int, (int fd, struct stat* st), (fd, st), ::fstat, PLAIN)              \
  X(kFstatat, fstatat, Fstatat, int, (int dir, const char* name, struct stat* st, int flags),   \
    (dir, name, st, flags), RealFstatat, PLAIN)                                                  \
  X(kMkdirat, mkdirat, Mkdirat, int, (int dir, const char* name, mode_t mode),                  \
    (dir, name, mode), ::mkdirat, PLAIN)                                                         \
  X(kUnlinkat, unlinkat, Unlinkat, int, (int dir, const char* name, int flags),                 \
    (dir, name, flags), ::unlinkat, PLAIN)                                                       \
  X(kRenameat, renameat, Renameat, int,                                                          \
    (int fromDir, const char* from, int toDir, const char* to),                                  \
    (fromDir, from, toDir, to), RealRenameat, PLAIN)                                             \
  X(kGetdents, getdents, Getdents, long, (int fd, void* buffer, size_t size), (fd, buffer, size), \
    RealGetdents, PLAIN)                                                                         \
  X(kReadlinkat, readlinkat, Readlinkat, ssize_t,                                                \
    (int dir, const char* name, char* buffer, size_t size), (dir, name, buffer, size),           \
    ::readlinkat, PLAIN)                                                                         \
  X(kGetxattr, getxattr, Getxattr, ssize_t,                                                      \
    (int dir, const char* name, const char* key, void* value, size_t size),                      \
    (dir, name, key, value, size), RealGetxattr, PLAIN)                                          \
  X(kSetxattr, setxattr, Setxattr, int,                                                          \
    (int dir, const char* name, const char* key, const void* value, size_t size, int flags),     \
    (dir, name, key, value, size, flags), RealSetxattr, PLAIN)                                   \
  X(kStatvfs, statvfs, Statvfs, int, (const char* path, struct statvfs* st), (path, st),         \
    RealStatvfs, PLAIN)                                                                          \
  X(kFutimens, futimens, Futimens, int, (int fd, const struct timespec times[2]), (fd, times),   \
    ::futimens, PLAIN)                                                                           \
  X(kFchmod, fchmod, Fchmod, int, (int fd, mode_t mode), (fd, mode), ::fchmod, PLAIN)            \
  X(kFchmodat, fchmodat, Fchmodat, int, (int dir, const char* name, mode_t mode),               \
    (dir, name, mode), RealFchmodat, PLAIN)                                                      \
  X(kFcntl, fcntl, Fcntl, int, (int fd, int command, int argument), (fd, command, argument),     \
    RealFcntl, PLAIN)                                                                            \
  X(kLockfd, lockfd, Lockfd, int, (int fd, int command, struct flock* lock), (fd, command, lock), \
    RealLockfd, PLAIN)                                                                           \
  X(kLinkat, linkat, Linkat, int, (int fd, int toDir, const char* to), (fd, toDir, to),          \
    RealLinkat, PLAIN)                                                                           \
  X(kExchangeat, exchangeat, Exchangeat, int, (int dirA, const char* a, int dirB, const char* b), \
    (dirA, a, dirB, b), RealExchangeat, PLAIN)                                                   \
  X(kReplaceat, replaceat, Replaceat, int, (int fromDir, const char* from, int toDir, const char* to), \
    (fromDir, from, toDir, to), ::renameat, PLAIN)                                               \
  X(kFsetxattr, fsetxattr, Fsetxattr, int,                                                       \
    (int fd, const char* key, const void* value, size_t size, int flags),                        \
    (fd, key, value, size, flags), RealFsetxattr, PLAIN)                                         \
  X(kRemovexattr, removexattr, Removexattr, int, (const char* path, const char* key),           \
    (path, key), RealRemovexattr, PLAIN)                                                         \
  X(kSymlinkat, symlinkat, Symlinkat, int, (const char* target, int dir, const char* name),     \
    (target, dir, name), ::symlinkat, PLAIN)

// The kinds of host call, one per table slot.
#define DOSSYS_KIND(kind, member, Wrapper, Result, params, args, real, form) kind,
enum class Call : int { DOSSYS_CALLS(DOSSYS_KIND) kCount };
#undef DOSSYS_KIND

#define DOSSYS_MEMBER(kind, member, Wrapper, Result, params, args, real, form) \
  Result(*member) params;
struct Table {
  DOSSYS_CALLS(DOSSYS_MEMBER)
};
#undef DOSSYS_MEMBER

// The table in force; tests may replace single entries (Reset puts the real calls back), while
// the helper thread is idle (doshelper::WaitIdle).
Table& Calls();
void ResetCalls();
// The host's own calls, never replaced: for work on the helper thread done ahead of the
// program's thread, which a test's stand-in meant for that thread must not meet.
const Table& Real();

// Work done elsewhere (ahead, or on the helper thread) that stands for a call of kind made now:
// counted as that call and failed as it would be when a fault is injected. 0, or -1 with errno.
int CountedAs(Call kind);

// The path of name inside the open directory dir through its /proc descriptor link, for calls
// that only take paths. False when it does not fit.
[[nodiscard]] bool ProcPath(int dir, const char* name, char* path, size_t size);

// The wrappers the layer calls: count the call, apply an injected fault, then call the table.
// Openat adds O_CLOEXEC; a failed Close still releases the descriptor, as on Linux.
#define DOSSYS_DECLARE(kind, member, Wrapper, Result, params, args, real, form) \
  Result Wrapper params;
DOSSYS_CALLS(DOSSYS_DECLARE)
#undef DOSSYS_DECLARE
inline int Openat(int dir, const char* name, int flags) { return Openat(dir, name, flags, 0); }

// A descriptor closed at the end of its scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~Fd() { Reset(-1); }
  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd) {
    if (fd_ >= 0) (void)Close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace dossys
