#pragma once
// Every host system call of the DOS file services goes through this one table, so that tests
// can replace a call or make the N'th call of a kind fail with a chosen errno (dos_faults.h).
// Internal to platform/dos*.cpp.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>

namespace dossys {

// The kinds of host call, one per table slot.
enum class Call : int {
  kOpenat, kRead, kWrite, kLseek, kClose, kFstat, kFstatat, kMkdirat, kUnlinkat, kRenameat,
  kGetdents, kReadlinkat, kGetxattr, kSetxattr, kStatvfs, kFutimens, kFchmod, kFchmodat, kFcntl,
  kLinkat, kExchangeat, kFsetxattr, kRemovexattr,
  kCount
};

struct Table {
  int (*openat)(int dir, const char* name, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* st);
  int (*fstatat)(int dir, const char* name, struct stat* st, int flags);
  int (*mkdirat)(int dir, const char* name, mode_t mode);
  int (*unlinkat)(int dir, const char* name, int flags);
  int (*renameat)(int fromDir, const char* from, int toDir, const char* to);
  ssize_t (*getdents)(int fd, void* buffer, size_t size);  // linux_dirent64 records
  ssize_t (*readlinkat)(int dir, const char* name, char* buffer, size_t size);
  // Never following a final link. Reading is by directory and name (getxattrat where the kernel
  // has it, else the directory's /proc link); setting, rare, by path ("/proc/self/fd/N/name").
  ssize_t (*getxattr)(int dir, const char* name, const char* key, void* value, size_t size);
  int (*setxattr)(const char* path, const char* key, const void* value, size_t size, int flags);
  // By path: asked before every drive change, it costs one call instead of three.
  int (*statvfs)(const char* path, struct statvfs* st);
  int (*futimens)(int fd, const struct timespec times[2]);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchmodat)(int dir, const char* name, mode_t mode);
  int (*fcntl)(int fd, int command, int argument);
  // An open file without a name (O_TMPFILE) given one; refused when the name exists.
  int (*linkat)(int fd, int toDir, const char* to);
  // Two names of one file system exchanged in one step (renameat2 with RENAME_EXCHANGE).
  int (*exchangeat)(int dirA, const char* a, int dirB, const char* b);
  int (*fsetxattr)(int fd, const char* key, const void* value, size_t size, int flags);
  int (*removexattr)(const char* path, const char* key);  // never following a final link
};

// The table in force; tests may replace single entries (Reset puts the real calls back).
Table& Calls();
void ResetCalls();

// The path of name inside the open directory dir through its /proc descriptor link, for calls
// that only take paths. False when it does not fit.
[[nodiscard]] bool ProcPath(int dir, const char* name, char* path, size_t size);

// The wrappers the layer calls: count the call, apply an injected fault, then call the table.
int Openat(int dir, const char* name, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, size_t count);
ssize_t Write(int fd, const void* buffer, size_t count);
off_t Lseek(int fd, off_t offset, int whence);
int Close(int fd);
int Fstat(int fd, struct stat* st);
int Fstatat(int dir, const char* name, struct stat* st, int flags);
int Mkdirat(int dir, const char* name, mode_t mode);
int Unlinkat(int dir, const char* name, int flags);
int Renameat(int fromDir, const char* from, int toDir, const char* to);
ssize_t Getdents(int fd, void* buffer, size_t size);
ssize_t Readlinkat(int dir, const char* name, char* buffer, size_t size);
ssize_t Getxattr(int dir, const char* name, const char* key, void* value, size_t size);
int Setxattr(const char* path, const char* key, const void* value, size_t size, int flags);
int Statvfs(const char* path, struct statvfs* st);
int Futimens(int fd, const struct timespec times[2]);
int Fchmod(int fd, mode_t mode);
int Fchmodat(int dir, const char* name, mode_t mode);
int Fcntl(int fd, int command, int argument);
int Linkat(int fd, int toDir, const char* to);
int Exchangeat(int dirA, const char* a, int dirB, const char* b);
int Fsetxattr(int fd, const char* key, const void* value, size_t size, int flags);
int Removexattr(const char* path, const char* key);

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
