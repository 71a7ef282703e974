// The host call table of the DOS file services and its fault injection.
#include "platform/host/dos_sys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <stdio.h>  // renameat
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/host/crash_point.h"
#include "platform/host/dos_faults.h"

namespace dossys {
namespace {

int RealOpenat(int dir, const char* name, int flags, mode_t mode) {
  return ::openat(dir, name, flags, mode);
}
int RealFstatat(int dir, const char* name, struct stat* st, int flags) {
  return ::fstatat(dir, name, st, flags);
}
long RealGetdents(int fd, void* buffer, size_t size) { return ::syscall(SYS_getdents64, fd, buffer, size); }
#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif
// getxattrat's argument block (Linux 6.13 and later).
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
std::atomic<bool> gNoGetxattrat{false};  // read by the helper thread too

// A DOS rename never replaces a file: one that appears under the new name after the layer
// looked is refused, not overwritten. File systems without the flag get a plain rename after a
// fresh look at the new name, the nearest they allow; the same file under another spelling of
// its name (a file system that ignores case) may still take it.
int RealRenameat(int fromDir, const char* from, int toDir, const char* to) {
  if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat there {};
  if (::fstatat(toDir, to, &there, AT_SYMLINK_NOFOLLOW) == 0) {
    struct stat moving {};
    if (::fstatat(fromDir, from, &moving, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (moving.st_dev != there.st_dev || moving.st_ino != there.st_ino) {
      errno = EEXIST;
      return -1;
    }
  } else if (errno != ENOENT) {
    return -1;
  }
  return ::renameat(fromDir, from, toDir, to);
}

ssize_t RealGetxattr(int dir, const char* name, const char* key, void* value, size_t size) {
  if (!gNoGetxattrat) {
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    const long n = ::syscall(SYS_getxattrat, dir, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return n;
    gNoGetxattrat = true;
  }
  if (name[0] == '/') return ::lgetxattr(name, key, value, size);
  char path[64 + 256];
  if (!ProcPath(dir, name, path, sizeof path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return ::lgetxattr(path, key, value, size);
}
#ifndef SYS_setxattrat
#define SYS_setxattrat 463
#endif
bool gNoSetxattrat = false;
int RealSetxattr(int dir, const char* name, const char* key, const void* value, size_t size, int flags) {
  if (!gNoSetxattrat) {
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), static_cast<uint32_t>(flags)};
    const long n = ::syscall(SYS_setxattrat, dir, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(n);
    gNoSetxattrat = errno == ENOSYS;
  }
  char path[64 + 256];
  if (!ProcPath(dir, name, path, sizeof path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int set = ::lsetxattr(path, key, value, size, flags);
  if (set == 0) gNoSetxattrat = true;  // refused only for the way it was asked (a sandbox)
  return set;
}
int RealStatvfs(const char* path, struct statvfs* st) { return ::statvfs(path, st); }
int RealFchmodat(int dir, const char* name, mode_t mode) { return ::fchmodat(dir, name, mode, 0); }
int RealFcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int RealLockfd(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }
// By the descriptor itself where the kernel lets this process (AT_EMPTY_PATH needs a capability
// a user may lack, which shows as ENOENT), else through the descriptor's /proc link.
bool gNoEmptyPathLink = false;
int RealLinkat(int fd, int toDir, const char* to) {
  if (!gNoEmptyPathLink) {
    if (::linkat(fd, "", toDir, to, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int linked = ::linkat(AT_FDCWD, path, toDir, to, AT_SYMLINK_FOLLOW);
  if (linked == 0) gNoEmptyPathLink = true;  // refused only for the way it was asked
  return linked;
}
int RealExchangeat(int dirA, const char* a, int dirB, const char* b) {
  return ::renameat2(dirA, a, dirB, b, RENAME_EXCHANGE);
}
int RealFsetxattr(int fd, const char* key, const void* value, size_t size, int flags) {
  return ::fsetxattr(fd, key, value, size, flags);
}
int RealRemovexattr(const char* path, const char* key) { return ::lremovexattr(path, key); }

#define DOSSYS_REAL(kind, member, Wrapper, Result, params, args, real, form) .member = real,
constexpr Table kReal = {DOSSYS_CALLS(DOSSYS_REAL)};
#undef DOSSYS_REAL

Table gTable = kReal;

struct Fault {
  int countdown = 0;  // calls left until the failing one; 0 = no fault pending
  int error = 0;
  bool sticky = false;  // keeps failing once reached
  bool reached = false;
  int calls = 0;
};
std::array<Fault, static_cast<size_t>(Call::kCount)> gFaults;

// Counts the call (in all and by kind); true (with errno set) when this call is to fail. A test's
// crash point ends the process here, before the call.
bool Fails(Call kind) {
  crashpoint::Pass();
  Fault& f = gFaults[static_cast<size_t>(kind)];
  ++f.calls;
  if (f.reached) {
    errno = f.error;
    return true;
  }
  if (f.countdown == 0) return false;
  if (--f.countdown > 0) return false;
  if (f.sticky) f.reached = true;
  errno = f.error;
  return true;
}

}  // namespace

bool ProcPath(int dir, const char* name, char* path, size_t size) {
  const int n = std::snprintf(path, size, "/proc/self/fd/%d/%s", dir, name);
  return n > 0 && static_cast<size_t>(n) < size;
}

Table& Calls() { return gTable; }
const Table& Real() { return kReal; }
int CountedAs(Call kind) { return Fails(kind) ? -1 : 0; }
void ResetCalls() { gTable = kReal; }

// PLAIN wrappers fail when a fault is due and pass the call on otherwise; OWN ones are below.
#define DOSSYS_WRAP_PLAIN(kind, member, Wrapper, Result, params, args) \
  Result Wrapper params { return Fails(Call::kind) ? -1 : gTable.member args; }
#define DOSSYS_WRAP_OWN(kind, member, Wrapper, Result, params, args)
#define DOSSYS_WRAPPER(kind, member, Wrapper, Result, params, args, real, form) \
  DOSSYS_WRAP_##form(kind, member, Wrapper, Result, params, args)
DOSSYS_CALLS(DOSSYS_WRAPPER)
#undef DOSSYS_WRAPPER
#undef DOSSYS_WRAP_OWN
#undef DOSSYS_WRAP_PLAIN

int Close(int fd) {
  if (Fails(Call::kClose)) {
    const int error = errno;
    (void)gTable.close(fd);
    errno = error;
    return -1;
  }
  return gTable.close(fd);
}

}  // namespace dossys

namespace dosfaults {

void FailNth(dossys::Call kind, int n, int error) {
  auto& f = dossys::gFaults[static_cast<size_t>(kind)];
  f.countdown = n > 0 ? n : 1;
  f.error = error;
  f.sticky = false;
  f.reached = false;
}

void FailFrom(dossys::Call kind, int n, int error) {
  FailNth(kind, n, error);
  dossys::gFaults[static_cast<size_t>(kind)].sticky = true;
}

void Clear() {
  dossys::gFaults = {};
  dossys::ResetCalls();
}

int CallCount(dossys::Call kind) { return dossys::gFaults[static_cast<size_t>(kind)].calls; }

}  // namespace dosfaults
