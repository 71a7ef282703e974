// Nameless files made ahead on the helper thread, a stock at a time.
#include "platform/dos/helper/temp_ahead.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/host/dos_sys.h"
#include "platform/host/owned_fd.h"

namespace tempahead {
namespace {

constexpr int kFlags = O_TMPFILE | O_RDWR | O_CLOEXEC;
// The stock made ahead, and the level it is filled again below: one wake-up of the helper makes
// kStock - kRefill files.
constexpr size_t kStock = 32;
constexpr size_t kRefill = 8;

using ownedfd::OwnedFd;

// The one directory files are made ahead in (a copy fills one directory at a time).
struct Slot {
  std::shared_ptr<OwnedFd> dir;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  std::vector<int> ready;  // files made ahead, not yet taken
  bool wanted = false;     // the helper is to fill the stock
  bool refused = false;    // the helper could not make one here: the caller makes its own
  uint64_t epoch = 0;  // changes whenever the slot is given another directory or mode, or dropped
};

std::mutex gMutex;  // guards gSlot
Slot gSlot;

void CloseAll(const std::vector<int>& fds) {
  for (const int fd : fds) dossys::Real().close(fd);
}

// The helper's piece: one more file of the stock made.
bool MakeNext() {
  std::shared_ptr<OwnedFd> dir;
  mode_t mode = 0;
  uint64_t epoch = 0;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (!gSlot.wanted) return false;
    if (gSlot.dir == nullptr || gSlot.refused || gSlot.ready.size() >= kStock) {
      gSlot.wanted = false;
      return false;
    }
    dir = gSlot.dir;
    mode = gSlot.mode;
    epoch = gSlot.epoch;
  }
  const int fd = dossys::Real().openat(dir->fd, ".", kFlags, mode);
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gSlot.epoch == epoch) {
      if (fd < 0) {
        gSlot.refused = true;
        gSlot.wanted = false;
        return false;
      }
      gSlot.ready.push_back(fd);
      return true;
    }
  }
  if (fd >= 0) dossys::Real().close(fd);  // made for a directory or mode let go meanwhile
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
  CloseAll(old.ready);
}

}  // namespace

int Make(int dir, dev_t dev, ino_t ino, mode_t mode) {
  if (dossys::CountedAs(dossys::Call::kOpenat) != 0) return -1;
  if (!doshelper::Available()) return dossys::Calls().openat(dir, ".", kFlags, mode);
  int fd = -1;
  std::vector<int> stale;
  uint64_t epoch = 0;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    const bool same = gSlot.dir != nullptr && gSlot.dev == dev && gSlot.ino == ino;
    if (same && gSlot.mode == mode) {
      if (!gSlot.ready.empty()) {
        // The first made goes first: every file is taken in the order it was made.
        fd = gSlot.ready.front();
        gSlot.ready.erase(gSlot.ready.begin());
      }
    } else {
      if (!same) {
        const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
        gSlot.dir = copy >= 0 ? std::make_shared<OwnedFd>(copy) : nullptr;
        gSlot.dev = dev;
        gSlot.ino = ino;
        gSlot.refused = false;
      }
      gSlot.mode = mode;
      stale.swap(gSlot.ready);
      ++gSlot.epoch;
    }
    epoch = gSlot.epoch;
  }
  CloseAll(stale);
  if (fd < 0) fd = dossys::Calls().openat(dir, ".", kFlags, mode);
  const int error = errno;
  bool ask = false;
  {
    // More are made ahead only where this thread could make one: where the host (or a test's
    // stand-in for it) refuses nameless files, the helper is never asked.
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gSlot.epoch == epoch) {
      if (fd < 0) gSlot.refused = true;
      ask = !gSlot.wanted && gSlot.dir != nullptr && !gSlot.refused && gSlot.ready.size() < kRefill;
      if (ask) gSlot.wanted = true;
    }
  }
  if (ask) doshelper::Post(doshelper::Job::kTemporaries, MakeNext);
  errno = error;
  return fd;
}

void Drop() { Release(true, 0, 0); }

void Forget(dev_t dev, ino_t ino) { Release(false, dev, ino); }

size_t Ready() {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gSlot.ready.size();
}

}  // namespace tempahead
