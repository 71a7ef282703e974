// Nameless files made ahead on the entry reader's helper thread.
#include "platform/temp_ahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/entry_reader.h"
#include "platform/owned_fd.h"

namespace tempahead {
namespace {

constexpr int kFlags = O_TMPFILE | O_RDWR | O_CLOEXEC;

using ownedfd::OwnedFd;

// The one directory files are made ahead in (a copy fills one directory at a time).
struct Slot {
  std::shared_ptr<OwnedFd> dir;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  int ready = -1;        // the file made ahead, not yet taken
  bool wanted = false;   // the helper is to make one
  bool refused = false;  // the helper could not make one here: the caller makes its own
  uint64_t epoch = 0;    // changes whenever the slot is given another directory or mode, or dropped
};

std::mutex gMutex;  // guards gSlot
Slot gSlot;

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// The helper's spare work: the wanted file made.
bool MakeNext() {
  std::shared_ptr<OwnedFd> dir;
  mode_t mode = 0;
  uint64_t epoch = 0;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (!gSlot.wanted) return false;
    gSlot.wanted = false;
    if (gSlot.ready >= 0) return true;  // one came in since it was asked for
    dir = gSlot.dir;
    mode = gSlot.mode;
    epoch = gSlot.epoch;
  }
  const int fd = ::openat(dir->fd, ".", kFlags, mode);
  int unused = fd;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gSlot.epoch == epoch) {
      if (fd < 0) {
        gSlot.refused = true;
      } else if (gSlot.ready < 0) {
        gSlot.ready = fd;
        unused = -1;
      }
    }
  }
  CloseQuietly(unused);
  return true;
}

// Lets the slot go: whatever its directory when every is true, else only when it is the one of
// dev and ino.
void Release(bool every, dev_t dev, ino_t ino) {
  Slot old;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (!every && (gSlot.dir == nullptr || gSlot.dev != dev || gSlot.ino != ino)) return;
    const uint64_t epoch = gSlot.epoch;
    std::swap(old, gSlot);
    gSlot.epoch = epoch + 1;
  }
  CloseQuietly(old.ready);
}

}  // namespace

int Make(int dir, dev_t dev, ino_t ino, mode_t mode) {
  int taken = -1;
  int stale = -1;
  bool ask = false;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    const bool same = gSlot.dir != nullptr && gSlot.dev == dev && gSlot.ino == ino;
    if (same && gSlot.mode == mode) {
      std::swap(taken, gSlot.ready);
    } else {
      if (!same) {
        const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
        gSlot.dir = copy >= 0 ? std::make_shared<OwnedFd>(copy) : nullptr;
        gSlot.dev = dev;
        gSlot.ino = ino;
        gSlot.refused = false;
      }
      gSlot.mode = mode;
      std::swap(stale, gSlot.ready);
      ++gSlot.epoch;
    }
    ask = gSlot.dir != nullptr && !gSlot.refused && gSlot.ready < 0;
    gSlot.wanted = ask;
  }
  CloseQuietly(stale);
  if (ask) entryreader::OfferSpareWork(MakeNext);
  return taken >= 0 ? taken : ::openat(dir, ".", kFlags, mode);
}

void Drop() { Release(true, 0, 0); }

void Forget(dev_t dev, ino_t ino) { Release(false, dev, ino); }

bool Ready() {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gSlot.ready >= 0;
}

}  // namespace tempahead
