// The host call table of the DOS file services and its fault injection.
#include "platform/dos_sys.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <stdio.h>  // renameat
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/crash_point.h"
#include "platform/dos_faults.h"

namespace dossys {
namespace {

// The real calls that need adapting to the table's signatures. The Openat wrapper below ORs
// O_CLOEXEC into whatever flags reach this one.
int RealOpenat(int dir, const char* name, int flags, mode_t mode) {
  return ::openat(dir, name, flags, mode);
}
int RealFstatat(int dir, const char* name, struct stat* st, int flags) {
  return ::fstatat(dir, name, st, flags);
}
// getdents64 through syscall: fills buffer with linux_dirent64 records and returns their byte
// count, 0 at the end of the directory, or -1 with errno.
ssize_t RealGetdents(int fd, void* buffer, size_t size) {
  return ::syscall(SYS_getdents64, fd, buffer, size);
}
#ifndef SYS_getxattrat
// Used only when the system headers lack the number. A kernel without the call makes syscall fail
// with ENOSYS, which RealGetxattr turns into the /proc route.
#define SYS_getxattrat 464
#endif
// getxattrat's argument block (Linux 6.13 and later).
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
// Set at the first ENOSYS or EPERM. From then on, every read in this process takes the path route,
// and getxattrat is never tried again.
bool gNoGetxattrat = false;

// A DOS rename never replaces a file: one that appears under the new name after the layer
// looked is refused, not overwritten. File systems without the flag get a plain rename.
int RealRenameat(int fromDir, const char* from, int toDir, const char* to) {
  // RENAME_NOREPLACE fails with EEXIST when the new name exists, and that -1 is returned as is.
  // Only EINVAL and ENOSYS, meaning the flag or call is unsupported, fall through to the plain
  // rename.
  if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return ::renameat(fromDir, from, toDir, to);
}  // the kernel (or a sandbox) refuses it: the /proc path instead

ssize_t RealGetxattr(int dir, const char* name, const char* key, void* value, size_t size) {
  if (!gNoGetxattrat) {
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
    const long n = ::syscall(SYS_getxattrat, dir, name, AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    // Success, or any real error such as ENODATA or ERANGE, is final. EPERM is treated like ENOSYS
    // because a seccomp filter may refuse an unknown call that way.
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return n;
    gNoGetxattrat = true;
  }
  // An absolute name makes dir irrelevant, as with the *at calls, so the name is used as the path.
  if (name[0] == '/') return ::lgetxattr(name, key, value, size);
  // 64 bytes for the "/proc/self/fd/N/" prefix plus up to 256 for the name. A name that does not
  // fit gives ENAMETOOLONG instead of a truncated path.
  char path[64 + 256];
  if (!ProcPath(dir, name, path, sizeof path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return ::lgetxattr(path, key, value, size);
}
int RealSetxattr(const char* path, const char* key, const void* value, size_t size, int flags) {
  return ::lsetxattr(path, key, value, size, flags);
}
int RealStatvfs(const char* path, struct statvfs* st) { return ::statvfs(path, st); }
int RealFchmodat(int dir, const char* name, mode_t mode) { return ::fchmodat(dir, name, mode, 0); }
int RealFcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
// Through the descriptor's /proc link: AT_EMPTY_PATH would need a capability a user lacks.
int RealLinkat(int fd, int toDir, const char* to) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself, so an unnamed
  // file gains a name, rather than linking the /proc entry.
  return ::linkat(AT_FDCWD, path, toDir, to, AT_SYMLINK_FOLLOW);
}
int RealExchangeat(int dirA, const char* a, int dirB, const char* b) {
  // No fallback: both names must exist, and a file system without RENAME_EXCHANGE returns its
  // error to the caller.
  return ::renameat2(dirA, a, dirB, b, RENAME_EXCHANGE);
}
int RealFsetxattr(int fd, const char* key, const void* value, size_t size, int flags) {
  return ::fsetxattr(fd, key, value, size, flags);
}
int RealRemovexattr(const char* path, const char* key) { return ::lremovexattr(path, key); }

// Kept constant so ResetCalls can copy it back over gTable, the copy whose single slots tests
// patch.
constexpr Table kReal = {
    .openat = RealOpenat,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .close = ::close,
    .fstat = ::fstat,
    .fstatat = RealFstatat,
    .mkdirat = ::mkdirat,
    .unlinkat = ::unlinkat,
    .renameat = RealRenameat,
    .getdents = RealGetdents,
    .readlinkat = ::readlinkat,
    .getxattr = RealGetxattr,
    .setxattr = RealSetxattr,
    .statvfs = RealStatvfs,
    .futimens = ::futimens,
    .fchmod = ::fchmod,
    .fchmodat = RealFchmodat,
    .fcntl = RealFcntl,
    .linkat = RealLinkat,
    .exchangeat = RealExchangeat,
    .fsetxattr = RealFsetxattr,
    .removexattr = RealRemovexattr,
};

Table gTable = kReal;

struct Fault {
  // For example, countdown 3 lets calls 1 and 2 through and fails call 3.
  int countdown = 0;  // calls left until the failing one; 0 = no fault pending
  int error = 0;
  bool sticky = false;  // keeps failing once reached
  bool reached = false;
  // Counts every call of the kind, failed or not, with or without a pending fault; CallCount reads
  // it.
  int calls = 0;
};
// One slot per Call kind, indexed by the enum's value, sized by kCount.
std::array<Fault, static_cast<size_t>(Call::kCount)> gFaults;

// Counts the call (in all and by kind); true (with errno set) when this call is to fail. A test's
// crash point ends the process here, before the call.
bool Fails(Call kind) {
  // Runs for every wrapped call, before any counting or fault.
  crashpoint::Pass();
  Fault& f = gFaults[static_cast<size_t>(kind)];
  ++f.calls;
  // A reached sticky fault fails every later call of the kind with the same errno until FailNth,
  // FailFrom or Clear resets the slot.
  if (f.reached) {
    errno = f.error;
    return true;
  }
  if (f.countdown == 0) return false;
  // Trace FailNth(kRead, 2, EIO): countdown is 2. The first read decrements it to 1 and passes.
  // The second decrements it to 0 and fails. Later reads see 0 and pass unless the fault is
  // sticky.
  if (--f.countdown > 0) return false;
  if (f.sticky) f.reached = true;
  errno = f.error;
  return true;
}

}  // namespace

bool ProcPath(int dir, const char* name, char* path, size_t size) {
  // snprintf returns the length it needed, so n >= size means the path was cut short, and a
  // negative n is an output error; both give false.
  const int n = std::snprintf(path, size, "/proc/self/fd/%d/%s", dir, name);
  return n > 0 && static_cast<size_t>(n) < size;
}

Table& Calls() { return gTable; }
void ResetCalls() { gTable = kReal; }

int Openat(int dir, const char* name, int flags, mode_t mode) {
  // O_CLOEXEC is always added, so no descriptor of the layer is inherited by a program this
  // process executes.
  return Fails(Call::kOpenat) ? -1 : gTable.openat(dir, name, flags | O_CLOEXEC, mode);
}
ssize_t Read(int fd, void* buffer, size_t count) {
  return Fails(Call::kRead) ? -1 : gTable.read(fd, buffer, count);
}
ssize_t Write(int fd, const void* buffer, size_t count) {
  return Fails(Call::kWrite) ? -1 : gTable.write(fd, buffer, count);
}
off_t Lseek(int fd, off_t offset, int whence) {
  return Fails(Call::kLseek) ? -1 : gTable.lseek(fd, offset, whence);
}
int Close(int fd) {
  // A failed close still releases the descriptor, as on Linux.
  if (Fails(Call::kClose)) {
    // Saved because the real close may overwrite errno.
    const int error = errno;
    (void)gTable.close(fd);
    errno = error;
    return -1;
  }
  return gTable.close(fd);
}
int Fstat(int fd, struct stat* st) { return Fails(Call::kFstat) ? -1 : gTable.fstat(fd, st); }
int Fstatat(int dir, const char* name, struct stat* st, int flags) {
  return Fails(Call::kFstatat) ? -1 : gTable.fstatat(dir, name, st, flags);
}
int Mkdirat(int dir, const char* name, mode_t mode) {
  return Fails(Call::kMkdirat) ? -1 : gTable.mkdirat(dir, name, mode);
}
int Unlinkat(int dir, const char* name, int flags) {
  return Fails(Call::kUnlinkat) ? -1 : gTable.unlinkat(dir, name, flags);
}
int Renameat(int fromDir, const char* from, int toDir, const char* to) {
  return Fails(Call::kRenameat) ? -1 : gTable.renameat(fromDir, from, toDir, to);
}
ssize_t Getdents(int fd, void* buffer, size_t size) {
  return Fails(Call::kGetdents) ? -1 : gTable.getdents(fd, buffer, size);
}
ssize_t Readlinkat(int dir, const char* name, char* buffer, size_t size) {
  return Fails(Call::kReadlinkat) ? -1 : gTable.readlinkat(dir, name, buffer, size);
}
ssize_t Getxattr(int dir, const char* name, const char* key, void* value, size_t size) {
  return Fails(Call::kGetxattr) ? -1 : gTable.getxattr(dir, name, key, value, size);
}
int Setxattr(const char* path, const char* key, const void* value, size_t size, int flags) {
  return Fails(Call::kSetxattr) ? -1 : gTable.setxattr(path, key, value, size, flags);
}
int Statvfs(const char* path, struct statvfs* st) {
  return Fails(Call::kStatvfs) ? -1 : gTable.statvfs(path, st);
}
int Futimens(int fd, const struct timespec times[2]) {
  return Fails(Call::kFutimens) ? -1 : gTable.futimens(fd, times);
}
int Fchmod(int fd, mode_t mode) { return Fails(Call::kFchmod) ? -1 : gTable.fchmod(fd, mode); }
int Fchmodat(int dir, const char* name, mode_t mode) {
  return Fails(Call::kFchmodat) ? -1 : gTable.fchmodat(dir, name, mode);
}
int Fcntl(int fd, int command, int argument) {
  return Fails(Call::kFcntl) ? -1 : gTable.fcntl(fd, command, argument);
}
int Linkat(int fd, int toDir, const char* to) {
  return Fails(Call::kLinkat) ? -1 : gTable.linkat(fd, toDir, to);
}
int Exchangeat(int dirA, const char* a, int dirB, const char* b) {
  return Fails(Call::kExchangeat) ? -1 : gTable.exchangeat(dirA, a, dirB, b);
}
int Fsetxattr(int fd, const char* key, const void* value, size_t size, int flags) {
  return Fails(Call::kFsetxattr) ? -1 : gTable.fsetxattr(fd, key, value, size, flags);
}
int Removexattr(const char* path, const char* key) {
  return Fails(Call::kRemovexattr) ? -1 : gTable.removexattr(path, key);
}

}  // namespace dossys

namespace dosfaults {

void FailNth(dossys::Call kind, int n, int error) {
  auto& f = dossys::gFaults[static_cast<size_t>(kind)];
  // n of 0 or below is taken as 1: the next call of the kind fails.
  f.countdown = n > 0 ? n : 1;
  f.error = error;
  f.sticky = false;
  f.reached = false;
}

void FailFrom(dossys::Call kind, int n, int error) {
  FailNth(kind, n, error);
  // The same countdown as FailNth, made sticky, so the N'th and every later call fail.
  dossys::gFaults[static_cast<size_t>(kind)].sticky = true;
}

void Clear() {
  // Clears the pending faults and call counts of every kind, then restores the real table, so one
  // test's replaced calls and faults do not reach the next.
  dossys::gFaults = {};
  dossys::ResetCalls();
}

int CallCount(dossys::Call kind) { return dossys::gFaults[static_cast<size_t>(kind)].calls; }

}  // namespace dosfaults
