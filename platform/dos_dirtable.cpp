// Directory tables and their cache.
#include "platform/dos_dirtable.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_attr.h"
#include "platform/dos_drive.h"
#include "platform/dos_path.h"
#include "platform/dos_sys.h"

namespace dosdir {
namespace {

constexpr size_t kCacheSize = 16;
// A table older than this is read again even when the directory looks unchanged: files can be
// rewritten in place without touching their directory.
constexpr auto kMaxAge = std::chrono::seconds(2);
// Directory times come from a coarse clock: a change made within this long after the last one
// may leave them as they were, so a table built that soon after a change is not trusted.
constexpr int64_t kSettleNanoseconds = 100'000'000;
int64_t gSettle = kSettleNanoseconds;

struct Cached {
  TablePtr table;
  struct timespec mtime {};
  struct timespec ctime {};
  std::chrono::steady_clock::time_point built;
  bool settled = false;  // built long enough after the directory's last change
  uint64_t lastUse = 0;
};
std::vector<Cached> gCache;
uint64_t gUseClock = 0;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// True when the directory's times are far enough in the past to show any later change.
bool Settled(const struct stat& st) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t changed = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  return Nanoseconds(now) - changed > gSettle;
}

// linux_dirent64 as getdents64 returns it.
struct RawDirent {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

int ReadNames(int listFd, std::vector<std::string>* names) {
  alignas(8) static char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = dossys::Getdents(listFd, buffer, sizeof buffer);
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t at = 0; at < n;) {
      RawDirent record;
      std::memcpy(&record, buffer + at, offsetof(RawDirent, name));
      const char* name = buffer + at + offsetof(RawDirent, name);
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names->emplace_back(name);
      at += record.reclen;
    }
  }
}

// Builds the table of a directory.
int Build(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
          std::shared_ptr<Table>* out) {
  dossys::Fd list(dossys::Openat(dirFd, ".", O_RDONLY | O_DIRECTORY));
  if (!list.Valid()) return errno;
  std::vector<std::string> names;
  if (const int error = ReadNames(list.Get(), &names); error != 0) return error;
  std::sort(names.begin(), names.end());

  auto table = std::make_shared<Table>();
  table->dev = dirStat.st_dev;
  table->ino = dirStat.st_ino;
  table->drive = drive;
  table->entries.reserve(names.size() + 1);
  bool noXattr = false;
  for (std::string& name : names) {
    struct stat st {};
    if (dossys::Fstatat(list.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone since getdents
      return errno;
    }
    Entry entry;
    int stored = -1;
    if (S_ISLNK(st.st_mode)) {
      entry.flags |= kLink;
      struct stat target {};
      if (dospath::StatLink(drive, list.Get(), dirHost, name.c_str(), &target) == 0) {
        st = target;
      } else {
        entry.flags |= kBroken;
        st.st_mode = S_IFREG | (st.st_mode & 0777);
        st.st_size = 0;
      }
    } else {
      stored = dosattr::ReadStored(list.Get(), name.c_str(), st, &noXattr);
    }
    if (S_ISDIR(st.st_mode) && st.st_dev != dirStat.st_dev) entry.flags |= kMount;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) entry.flags |= kSpecial;
    entry.attribute = dosattr::FromHost(st, name, stored);
    dosattr::ToDos(st.st_mtime, &entry.date, &entry.time);
    entry.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    entry.longName = dosnames::HostToDos(name);
    entry.host = std::move(name);
    table->entries.push_back(std::move(entry));
  }

  // The program file also answers to its DOS name; a real file of that name comes first.
  std::string programHost;
  std::string programDos;
  if (dosdrive::ProgramIn(dirStat.st_dev, dirStat.st_ino, &programHost, &programDos)) {
    for (const Entry& e : table->entries) {
      if (e.host == programHost && !(e.flags & (kLink | kSpecial)) &&
          !(e.attribute & dos::kAttrDirectory)) {
        Entry program = e;
        program.flags |= kProgram;
        program.longName = programDos;
        table->entries.push_back(std::move(program));
        break;
      }
    }
  }

  std::vector<std::string_view> longNames;
  longNames.reserve(table->entries.size());
  for (const Entry& e : table->entries) longNames.emplace_back(e.longName);
  std::vector<dosnames::Alias> aliases;
  dosnames::AssignAliases(longNames, &aliases);
  for (size_t i = 0; i < aliases.size(); ++i) table->entries[i].alias = aliases[i];
  // A synthetic program entry that lost its name to a real file, or a name no tail was left
  // for, is not listed.
  std::erase_if(table->entries, [](const Entry& e) {
    return e.alias[0] == '\0' ||
           ((e.flags & kProgram) && dosnames::Upper(e.longName) != e.alias.data());
  });
  // Where the program entry kept its name, the executable is listed once, under that name.
  const bool programListed = std::any_of(table->entries.begin(), table->entries.end(),
                                         [](const Entry& e) { return (e.flags & kProgram) != 0; });
  if (programListed) {
    std::erase_if(table->entries, [&programHost](const Entry& e) {
      return (e.flags & kProgram) == 0 && e.host == programHost;
    });
  }
  *out = std::move(table);
  return 0;
}

}  // namespace

void Table::Index() const {
  if (indexed_) return;
  indexed_ = true;
  byAlias_.reserve(entries.size());
  byLong_.reserve(entries.size());
  byUpperLong_.reserve(entries.size());
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const Entry& e = entries[static_cast<size_t>(i)];
    byAlias_.emplace(e.alias.data(), i);
    byLong_.emplace(e.longName, i);
    byUpperLong_.emplace(dosnames::Upper(e.longName), i);
  }
}

int Table::Find(std::string_view dosName) const {
  Index();
  const std::string upper = dosnames::Upper(dosName);
  if (const auto it = byAlias_.find(upper); it != byAlias_.end()) return it->second;
  if (const auto it = byLong_.find(std::string(dosName)); it != byLong_.end()) return it->second;
  if (const auto it = byUpperLong_.find(upper); it != byUpperLong_.end()) return it->second;
  return -1;
}

int Load(int drive, int dirFd, const std::string& dirHost, TablePtr* table) {
  table->reset();
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const auto now = std::chrono::steady_clock::now();
  for (Cached& c : gCache) {
    if (c.table->dev == st.st_dev && c.table->ino == st.st_ino && c.table->drive == drive) {
      if (c.settled && SameTime(c.mtime, st.st_mtim) && SameTime(c.ctime, st.st_ctim) &&
          now - c.built < kMaxAge) {
        c.lastUse = ++gUseClock;
        *table = c.table;
        return 0;
      }
      Invalidate(st.st_dev, st.st_ino);
      break;
    }
  }
  const bool settled = Settled(st);
  std::shared_ptr<Table> built;
  if (const int error = Build(drive, dirFd, st, dirHost, &built); error != 0) return error;
  if (gCache.size() >= kCacheSize) {
    const auto oldest = std::min_element(gCache.begin(), gCache.end(),
        [](const Cached& a, const Cached& b) { return a.lastUse < b.lastUse; });
    gCache.erase(oldest);
  }
  gCache.push_back(Cached{built, st.st_mtim, st.st_ctim, now, settled, ++gUseClock});
  *table = std::move(built);
  return 0;
}

void Invalidate(dev_t dev, ino_t ino) {
  std::erase_if(gCache, [&](const Cached& c) { return c.table->dev == dev && c.table->ino == ino; });
}

void InvalidateDir(int dirFd) {
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) == 0) {
    Invalidate(st.st_dev, st.st_ino);
  } else {
    InvalidateAll();
  }
}

void InvalidateAll() { gCache.clear(); }

void SetSettleTime(int64_t nanoseconds) {
  gSettle = nanoseconds < 0 ? kSettleNanoseconds : nanoseconds;
}

}  // namespace dosdir
