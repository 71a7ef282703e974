// Tries, in the directory it is given, each call the no-feature launcher may refuse and a few it
// must let through, and prints one line a call: its name and "ok" or the name of its errno. The
// launcher's own test runs it with and without the launcher.
//
// Usage: zeph_feature_probe DIR
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/nofeature/xattrat_calls.h"

namespace {

constexpr char kKey[] = "user.probe";

// The argument block of setxattrat and getxattrat.
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

// Prints the call's outcome; a descriptor it returned is closed.
void Report(const char* call, long result, bool descriptor = false) {
  const int error = errno;
  if (result >= 0 && descriptor) close(static_cast<int>(result));
  const char* name = result >= 0 ? "ok" : strerrorname_np(error);
  std::printf("%s %s\n", call, name != nullptr ? name : "?");
}

void MakeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zeph_feature_probe DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string file = dir + "/probe";
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    std::perror(dir.c_str());
    return 1;
  }
  MakeFile(file);
  MakeFile(dir + "/a");
  MakeFile(dir + "/b");

  // Nameless files, by each way to open one; plain opens of a directory (whose flag bit O_TMPFILE
  // shares) and of a new file.
#ifdef SYS_open
  Report("open-tmpfile", syscall(SYS_open, dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600),
         true);
  Report("open-directory", syscall(SYS_open, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
         true);
#endif
  Report("openat-tmpfile", syscall(SYS_openat, dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600),
         true);
  Report("libc-open-tmpfile", open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600), true);
  Report("openat-directory", openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), true);
  Report("openat-create", openat(dirFd, "new", O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600), true);

  // Renames.
  Report("renameat2-exchange", renameat2(dirFd, "a", dirFd, "b", RENAME_EXCHANGE));
  Report("renameat2-noreplace", renameat2(dirFd, "a", dirFd, "c", RENAME_NOREPLACE));
  Report("rename", renameat(dirFd, "c", dirFd, "a"));

  // Extended attributes: each kind of call by path, link and descriptor, and by directory and name.
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  char value[64];
  char list[256];
  const char* path = file.c_str();
  Report("setxattr", setxattr(path, kKey, "1", 1, 0));
  Report("lsetxattr", lsetxattr(path, kKey, "2", 1, 0));
  Report("fsetxattr", fsetxattr(fd, kKey, "3", 1, 0));
  XattrArgs set{reinterpret_cast<uintptr_t>("4"), 1, 0};
  Report("setxattrat", syscall(SYS_setxattrat, dirFd, "probe", 0, kKey, &set, sizeof set));
  Report("getxattr", getxattr(path, kKey, value, sizeof value));
  Report("lgetxattr", lgetxattr(path, kKey, value, sizeof value));
  Report("fgetxattr", fgetxattr(fd, kKey, value, sizeof value));
  XattrArgs get{reinterpret_cast<uintptr_t>(value), sizeof value, 0};
  Report("getxattrat", syscall(SYS_getxattrat, dirFd, "probe", 0, kKey, &get, sizeof get));
  Report("listxattr", listxattr(path, list, sizeof list));
  Report("llistxattr", llistxattr(path, list, sizeof list));
  Report("flistxattr", flistxattr(fd, list, sizeof list));
  Report("listxattrat", syscall(SYS_listxattrat, dirFd, "probe", 0, list, sizeof list));
  // Each removal has an attribute to remove where attributes work at all.
  (void)fsetxattr(fd, kKey, "5", 1, 0);
  Report("removexattr", removexattr(path, kKey));
  (void)fsetxattr(fd, kKey, "6", 1, 0);
  Report("lremovexattr", lremovexattr(path, kKey));
  (void)fsetxattr(fd, kKey, "7", 1, 0);
  Report("fremovexattr", fremovexattr(fd, kKey));
  (void)fsetxattr(fd, kKey, "8", 1, 0);
  Report("removexattrat", syscall(SYS_removexattrat, dirFd, "probe", 0, kKey));
  return 0;
}
