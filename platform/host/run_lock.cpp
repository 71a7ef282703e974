// Liveness locks on open files (run_lock.h).
#include "platform/host/run_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace runlock {
namespace {

// The whole file, from its start to any length it may grow to; l_pid must be 0 for OFD locks.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;
  return lock;
}

}  // namespace

int Take(int fd, Kind kind) {
  struct flock lock = WholeFile(kind == Kind::kShared ? F_RDLCK : F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  // Some file systems answer a lock in the way with EACCES, as POSIX allows.
  return errno == EACCES ? EAGAIN : errno;
}

int HeldByOther(int fd, bool* held) {
  *held = false;
  // An exclusive lock would be in the way of any lock another open holds.
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return errno;
  *held = lock.l_type != F_UNLCK;
  return 0;
}

}  // namespace runlock
