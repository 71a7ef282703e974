// Directory listings read ahead on the helper thread.
#include "platform/dos/helper/dir_readahead.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dos/helper/dir_key.h"
#include "platform/dos/helper/dir_records.h"
#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/host/dos_sys.h"
#include "platform/host/file_time.h"
#include "platform/host/owned_fd.h"

namespace dirahead {
namespace {

using filetime::Nanoseconds;
using filetime::SameTime;
using ownedfd::OwnedFd;

struct Wanted {
  std::shared_ptr<OwnedFd> dir;
  std::string name;
  int64_t settle;
  uint64_t epoch;
};

struct Listing {
  dev_t dev;
  ino_t ino;
  struct timespec mtime;
  struct timespec ctime;
  std::vector<char> records;
};

// Bounds on what waits and what is kept: a walk uses a listing soon after it is read, so more
// would only hold memory for directories the walk may never reach.
constexpr size_t kWantedKept = 4096;
// The directories the names waiting are relative to are held open, one descriptor each: few, so
// that a walk far ahead of the helper never holds many descriptors.
constexpr size_t kDirsHeld = 8;
constexpr size_t kListingsKept = 256;
constexpr size_t kBytesKept = 8u << 20;

std::mutex gMutex;  // guards everything below
std::deque<Wanted> gWanted;  // runs of names relative to one directory each
size_t gDirsHeld = 0;        // the runs in gWanted
std::deque<Listing> gKept;
size_t gBytesKept = 0;
uint64_t gEpoch = 0;  // Drop's count: a listing read across a Drop is not kept
size_t gListing = 0;  // directories being listed now (0 or 1)
// Directories listed in this burst: one asked for again (a walk asks for what the helper has
// already found) is not listed twice.
std::unordered_set<dirkey::DirKey, dirkey::DirKeyHash> gListed;
constexpr size_t kListedKept = 1u << 16;

// Puts names (relative to dir) in front of the directories waiting to be listed, in their order:
// a walk goes into the directories it found last before it goes on with the ones it found before
// them. Beyond the bound, the ones asked for first go. The caller holds the lock.
void WantInFront(const std::shared_ptr<OwnedFd>& dir, const std::vector<std::string>& names, int64_t settle) {
  if (names.empty()) return;
  if (gWanted.empty() || gWanted.front().dir != dir) ++gDirsHeld;
  for (size_t i = std::min(names.size(), kWantedKept); i-- > 0;) gWanted.push_front(Wanted{dir, names[i], settle, gEpoch});
  while (gWanted.size() > kWantedKept || gDirsHeld > kDirsHeld) {
    const std::shared_ptr<OwnedFd> last = gWanted.back().dir;
    gWanted.pop_back();
    if (gWanted.empty() || gWanted.back().dir != last) --gDirsHeld;
  }
}

// The first directory waiting to be listed, taken out. The caller holds the lock.
Wanted TakeFront() {
  Wanted first = std::move(gWanted.front());
  gWanted.pop_front();
  if (gWanted.empty() || gWanted.front().dir != first.dir) --gDirsHeld;
  return first;
}

// Lists one wanted directory into out, and the names of its subdirectories into subdirs (where
// the file system gives entry types), with dir then left open for them. False when it is not
// listed: gone, changed too lately, or listed already in this burst. The lock is not held.
bool ListOne(const Wanted& wanted, Listing* out, std::shared_ptr<OwnedFd>* dir, std::vector<std::string>* subdirs) {
  const dossys::Table& host = dossys::Real();
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const int fd = host.openat(wanted.dir->fd, wanted.name.c_str(), flags, 0);
  if (fd < 0) return false;
  *dir = std::make_shared<OwnedFd>(fd);
  struct stat st {};
  if (host.fstat(fd, &st) != 0) return false;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gListed.size() >= kListedKept) gListed.clear();
    if (!gListed.insert(dirkey::DirKey{st.st_dev, st.st_ino}).second) return false;
  }
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t changed = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  if (Nanoseconds(now) - changed <= wanted.settle) return false;  // a further change might not show
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  out->mtime = st.st_mtim;
  out->ctime = st.st_ctim;
  if (dirrecords::ReadAll(fd, host.getdents, &out->records) != 0) return false;
  dirrecords::ForEach(out->records, [subdirs](const dirrecords::Entry& e) {
    if (e.type == DT_DIR) subdirs->emplace_back(e.name);
  });
  return true;
}

// The helper's piece: one wanted directory listed and kept, its subdirectories wanted next.
bool ListNext() {
  Wanted wanted;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gWanted.empty()) return false;
    wanted = TakeFront();
    if (gKept.size() >= kListingsKept || gBytesKept >= kBytesKept) return true;  // skipped: enough kept
    ++gListing;
  }
  Listing listing{};
  std::shared_ptr<OwnedFd> dir;
  std::vector<std::string> subdirs;
  const bool listed = ListOne(wanted, &listing, &dir, &subdirs);
  const std::lock_guard<std::mutex> lock(gMutex);
  --gListing;
  if (!listed || wanted.epoch != gEpoch) return true;
  gBytesKept += listing.records.size();
  gKept.push_back(std::move(listing));
  WantInFront(dir, subdirs, wanted.settle);
  return true;
}

}  // namespace

int Queue(int dir, const char* const* names, size_t count, int64_t settle) {
  if (count == 0 || !doshelper::Available()) return 0;
  const int copy = dossys::Fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return -1;
  auto shared = std::make_shared<OwnedFd>(copy);
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    WantInFront(shared, std::vector<std::string>(names, names + count), settle);
  }
  doshelper::Post(doshelper::Job::kListings, ListNext);
  return 0;
}

bool Take(const struct stat& st, std::vector<char>* records) {
  const std::lock_guard<std::mutex> lock(gMutex);
  const auto kept = std::find_if(gKept.begin(), gKept.end(), [&st](const Listing& l) {
    return l.dev == st.st_dev && l.ino == st.st_ino;
  });
  if (kept == gKept.end()) return false;
  const bool same = SameTime(kept->mtime, st.st_mtim) && SameTime(kept->ctime, st.st_ctim);
  gBytesKept -= kept->records.size();
  if (same) *records = std::move(kept->records);
  gKept.erase(kept);
  return same;
}

void Drop() {
  std::deque<Wanted> wanted;
  std::deque<Listing> kept;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    ++gEpoch;
    wanted.swap(gWanted);
    gDirsHeld = 0;
    kept.swap(gKept);
    gListed.clear();
    gBytesKept = 0;
  }
  // The descriptors close and the memory goes here, outside the lock.
}

void Forget(dev_t dev, ino_t ino) {
  std::vector<char> records;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    gListed.erase(dirkey::DirKey{dev, ino});
    const auto kept = std::find_if(gKept.begin(), gKept.end(),
                                   [&](const Listing& l) { return l.dev == dev && l.ino == ino; });
    if (kept == gKept.end()) return;
    gBytesKept -= kept->records.size();
    records.swap(kept->records);
    gKept.erase(kept);
  }
  // The memory goes here, outside the lock.
}

size_t Pending() {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gWanted.size() + gListing;
}

size_t Kept() {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gKept.size();
}

}  // namespace dirahead
